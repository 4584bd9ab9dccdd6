'use strict';
// Sign-in, registration, one-time password and profile requests.
const { ok, fail, status } = require('../protocol/envelope');
const { AVATAR_COUNT, EMAIL_RE, isPhone } = require('./accounts');

const BLOCKED = 'You are block by admin. Please contact to admin.';
const BAD_PHONE = 'Please enter a valid 10 digit mobile number';

function register(reg, ctx) {
  const { accounts, ops } = ctx;

  // A refusal that must not open the registration form: the record carries a name.
  const refuse = (msg, socialStatus) => status(socialStatus ? 'socialFail' : 'fail', msg, { name: '', isVerified: true });

  reg.add({
    event: 'checkMobileNumberSocket',
    ns: 'root',
    auth: 'signin',
    keys: {
      name: 'str', phno: 'str', email: 'str', token: 'str', profilePic: 'text', isGmail: 'bool',
      deviceId: 'str', fcmId: 'text?', osName: 'str?', appVersion: 'str',
    },
    run: ({ p }) => {
      if (ops.maintenance.active) return status('maintenance', ops.maintenance.message, {});
      if (ops.needsUpdate(p.appVersion)) {
        return status('forceUpdate', 'A new version of the app is available. Please update to continue.', {});
      }
      const seen = { fcmRegistrationToken: p.fcmId || '', deviceToken: p.deviceId };
      if (p.isGmail) {
        if (!p.token) return refuse('Google account id is missing', true);
        const user = accounts.byGoogle(p.token);
        if (!user) return status('socialFail', 'This Google account is not registered yet', {});
        if (user.blocked) return status('socialFail', BLOCKED, { ...accounts.details(user), isVerified: true });
        accounts.touch(user, seen);
        if (!user.isVerified) {
          accounts.issueOtp(user);
          return status('socialFail', 'OTP sent to your mobile number', accounts.details(user));
        }
        accounts.touch(user, { isLogin: true });
        if (p.deviceId && !user.verifiedDevices.includes(p.deviceId)) user.verifiedDevices.push(p.deviceId);
        return ok(accounts.details(user), 'Login successful');
      }
      if (!isPhone(p.phno)) return refuse(BAD_PHONE, false);
      const user = accounts.byPhone(p.phno);
      if (!user) return fail('Mobile number is not registered. Please register.', {});
      if (user.blocked) return fail(BLOCKED, { ...accounts.details(user), isVerified: true });
      accounts.touch(user, seen);
      if (!user.isVerified || !user.verifiedDevices.includes(p.deviceId)) {
        user.isVerified = false;
        accounts.issueOtp(user);
        return fail('OTP sent to your mobile number', accounts.details(user));
      }
      accounts.touch(user, { isLogin: true });
      return ok(accounts.details(user), 'Login successful');
    },
  });

  reg.add({
    event: 'registerDataSocket',
    ns: 'root',
    auth: 'signin',
    keys: {
      email: 'str', name: 'str', phno: 'str', reference_refferal_code: 'str', phnoCode: 'str?',
      deviceToken: 'str?', deviceType: 'str?', country: 'str?', loginType: 'str', deviceId: 'str',
      token: 'str?', osName: 'str?', appVersion: 'str?',
    },
    run: ({ p }) => {
      if (ops.maintenance.active) return status('maintenance', ops.maintenance.message, {});
      const social = p.loginType === 'social';
      if (!social && p.loginType !== 'normal') return fail('loginType must be "normal" or "social"');
      if (!isPhone(p.phno)) return fail(BAD_PHONE);
      const name = p.name.trim();
      if (!social && (name.length === 0 || name.length > 30)) return fail('Please enter a name of 1 to 30 characters');
      if (social && name.length > 30) return fail('Please enter a name of 1 to 30 characters');
      if ((!social || p.email) && !EMAIL_RE.test(p.email)) return fail('Please Enter Valid Email address');
      if (social && !p.token) return fail('Google account id is missing');
      let referrer = null;
      if (p.reference_refferal_code.trim()) {
        referrer = accounts.byReferralCode(p.reference_refferal_code);
        if (!referrer) return fail('Invalid referral code');
      }
      const googleOwner = social ? accounts.byGoogle(p.token) : null;
      let user = accounts.byPhone(p.phno);
      if (user && user.isVerified) return fail('Mobile number is already registered. Please sign in.');
      if (googleOwner && googleOwner !== user && googleOwner.isVerified) return fail('This Google account is already registered');
      const shownName = name || (p.email.split('@')[0] || '').slice(0, 30) || `Player${p.phno.slice(-4)}`;
      if (user) {
        if (referrer && referrer.playerId === user.playerId) return fail('Invalid referral code');
        accounts.touch(user, {
          name: shownName, username: shownName, email: p.email, deviceToken: p.deviceId,
          googleId: social ? p.token : user.googleId, isGmailLogin: social || user.isGmailLogin,
        });
      } else {
        user = accounts.create({
          name: shownName, email: p.email, phno: p.phno, phnoCode: p.phnoCode, country: p.country,
          deviceId: p.deviceId, deviceType: p.deviceType, loginType: p.loginType,
          googleId: social ? p.token : '', referrer,
        });
      }
      accounts.issueOtp(user);
      return ok(accounts.details(user), 'OTP sent to your mobile number');
    },
  });

  reg.add({
    event: 'verifyOTP',
    ns: 'root',
    idKey: 'userId',
    keys: { otp: 'str', userId: 'str', deviceId: 'str', osName: 'str?', appVersion: 'str?' },
    run: ({ p, user }) => {
      if (!/^[0-9]{1,4}$/.test(p.otp)) return fail('OTP should be 4 numbers long');
      const problem = accounts.checkOtp(user, p.otp, p.deviceId);
      if (problem) return fail(problem);
      return ok(accounts.details(user), 'OTP verified successfully');
    },
  });

  reg.add({
    event: 'ResendOTP',
    ns: 'root',
    keys: { playerId: 'str', deviceId: 'str' },
    run: ({ user }) => {
      if (user.isVerified && !user.otp) return fail('Your number is already verified');
      accounts.issueOtp(user);
      return ok({}, 'OTP sent successfully');
    },
  });

  reg.add({
    event: 'Playerprofile',
    ns: 'root',
    keys: { playerId: 'str', deviceId: 'str?', productName: 'str?' },
    run: ({ user }) => ok(accounts.details(user)),
  });

  // Own profile on the root socket, another seat's profile on the game socket.
  reg.add({
    event: 'PlayerProfileInfo',
    ns: ['root', 'game'],
    auth: 'viewer',
    keys: { playerId: 'str', deviceId: 'str?', productName: 'str?', boardId: 'str?' },
    run: ({ p }) => {
      const target = accounts.get(p.playerId);
      if (target) return ok(ctx.stats.profileInfo(target));
      const bot = ctx.matches.botProfile(p.playerId);
      if (bot) return ok(bot);
      return fail('Player not found');
    },
  });

  reg.add({
    event: 'UpdateProfile',
    ns: 'root',
    keys: { playerId: 'str', username: 'str', avatar: 'int', profilePic: 'blob', isAvtar: 'bool', deviceId: 'str?', productName: 'str?' },
    run: ({ p, user }) => {
      const name = p.username.trim();
      if (name.length === 0 || name.length > 30) return fail('Please enter a name of 1 to 30 characters');
      if (p.avatar < 0 || p.avatar >= AVATAR_COUNT) return fail(`avatar must be between 0 and ${AVATAR_COUNT - 1}`);
      let profilePic = user.profilePic;
      if (p.profilePic) {
        const saved = ctx.content.saveProfilePicture(user.playerId, p.profilePic);
        if (saved.error) return fail(saved.error);
        profilePic = saved.path;
      } else if (p.isAvtar) {
        profilePic = '';
      }
      accounts.touch(user, { username: name, name, avatar: p.avatar, profilePic });
      return ok({ playerId: user.playerId, profilePic, avatar: p.avatar }, 'Profile updated successfully');
    },
  });
}

module.exports = { register };
