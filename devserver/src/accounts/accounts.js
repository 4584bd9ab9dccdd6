'use strict';
// Player accounts: phone and Google sign-in, registration with referral codes, the one-time
// password and the profile. The record returned to the client is PlayerDetails.

const AVATAR_COUNT = 12;
const SIGNUP_BONUS = 50;
const REFERRAL_JOIN_BONUS = 10;
const REFERRAL_COMMISSION_PERCENT = 5;
const OTP_LIFETIME_MS = 10 * 60 * 1000;
const OTP_MAX_TRIES = 5;
const EMAIL_RE = /^([\w.-]+)@([\w-]+)((\.(\w){2,3})+)$/u;
const HIDDEN_FIELDS = new Set(['otp', 'verifiedDevices', 'blocked', 'googleId', 'createdAtMs', 'autopilot']);

function isPhone(s) {
  return typeof s === 'string' && /^[0-9]{10}$/.test(s);
}

class Accounts {
  constructor(ctx) {
    this.ctx = ctx;
  }

  get users() {
    return this.ctx.state.data.users;
  }

  get(playerId) {
    if (typeof playerId !== 'string' || !playerId) return null;
    return Object.prototype.hasOwnProperty.call(this.users, playerId) ? this.users[playerId] : null;
  }

  all() {
    return Object.values(this.users);
  }

  byPhone(phno) {
    return this.all().find((u) => u.phno === phno) || null;
  }

  byGoogle(sub) {
    return sub ? this.all().find((u) => u.googleId === sub) || null : null;
  }

  byReferralCode(code) {
    const c = String(code).trim().toUpperCase();
    return c ? this.all().find((u) => u.refferal_code === c) || null : null;
  }

  create({ name, email, phno, phnoCode, country, deviceId, deviceType, loginType, googleId, referrer }) {
    const n = this.ctx.state.nextId('user');
    const playerId = '65' + n.toString(16).padStart(22, '0');
    const now = new Date().toISOString();
    const contacts = this.ctx.settings.contacts || {};
    const user = {
      playerId,
      _id: playerId,
      userId: playerId,
      username: name,
      name,
      email: email || '',
      password: '',
      phnoCode: phnoCode || '+91',
      phno,
      profilePic: '',
      avatar: n % AVATAR_COUNT,
      role: 'user',
      loginToken: '',
      socketId: '',
      country: country || 'IN',
      reference_refferal_id: referrer ? referrer.playerId : '',
      reference_refferal_code: referrer ? referrer.refferal_code : '',
      refferal_code: 'QR' + (1295 + n * 7919).toString(36).toUpperCase().padStart(5, '0'),
      referral_code_amount: String(REFERRAL_JOIN_BONUS),
      referral_code_join_user: '0',
      deviceToken: deviceId || '',
      deviceType: deviceType || 'android',
      createdAt: now,
      updatedAt: now,
      isActive: true,
      isDeleted: false,
      isLogin: false,
      isOnline: false,
      isVerified: false,
      IscheatEnable: false,
      isGmailLogin: loginType === 'social',
      refer: REFERRAL_COMMISSION_PERCENT,
      fcmRegistrationToken: '',
      noticeText: 'Welcome to Qirova! This is the local development server.',
      promoImages: [],
      isWalletEnable: true,
      whatsappUrl: contacts.whatsappUrl || '',
      telegramUrl: contacts.telegramUrl || '',
      youtubeUrl: contacts.youtubeUrl || '',
      customerCareNumber: contacts.customerCareNumber || '',
      updatedAPKLink: contacts.updatedAPKLink || '',
      googleId: googleId || '',
      blocked: false,
      verifiedDevices: [],
      otp: null,
      createdAtMs: Date.now(),
    };
    this.users[playerId] = user;
    const { wallet } = this.ctx;
    wallet.credit(playerId, 'deposit', SIGNUP_BONUS, 'signupBonus', playerId);
    if (referrer) {
      wallet.credit(playerId, 'deposit', REFERRAL_JOIN_BONUS, 'referralBonus', referrer.playerId);
      referrer.referral_code_join_user = String(this.referredBy(referrer.playerId).length);
    }
    this.ctx.state.changed();
    this.ctx.log.info(`account created ${playerId} phone ${phno}${googleId ? ' (Google)' : ''}`);
    return user;
  }

  referredBy(playerId) {
    return this.all().filter((u) => u.reference_refferal_id === playerId);
  }

  touch(user, fields = {}) {
    Object.assign(user, fields, { updatedAt: new Date().toISOString() });
    this.ctx.state.changed();
  }

  issueOtp(user) {
    const fixed = this.ctx.settings.devserver.fixedOtp;
    const code = fixed || String(this.ctx.rng.int(0, 9999)).padStart(4, '0');
    user.otp = { code, expiresAt: Date.now() + OTP_LIFETIME_MS, tries: 0 };
    this.ctx.state.changed();
    this.ctx.log.info(`OTP for ${user.phnoCode}${user.phno} (player ${user.playerId}): ${code}`);
    return code;
  }

  // Returns null on success, or the failure message.
  checkOtp(user, code, deviceId) {
    const otp = user.otp;
    if (!otp) return 'Please request a new OTP';
    if (Date.now() > otp.expiresAt) return 'OTP expired. Please resend OTP';
    if (otp.tries >= OTP_MAX_TRIES) return 'Too many wrong attempts. Please resend OTP';
    if (String(code).trim() !== otp.code) {
      otp.tries += 1;
      this.ctx.state.changed();
      return 'Invalid OTP';
    }
    user.otp = null;
    user.isVerified = true;
    if (deviceId && !user.verifiedDevices.includes(deviceId)) user.verifiedDevices.push(deviceId);
    this.touch(user, { isLogin: true });
    return null;
  }

  details(user) {
    const b = this.ctx.wallet.balances(user.playerId);
    const out = {};
    for (const [k, v] of Object.entries(user)) {
      if (HIDDEN_FIELDS.has(k)) continue;
      out[k] = v;
    }
    out.totalBalance = b.total;
    out.win = this.ctx.stats ? this.ctx.stats.totalWinnings(user.playerId) : 0;
    out.isOnline = this.ctx.presence.isOnline(user.playerId);
    out.promoImages = this.ctx.content ? this.ctx.content.promoImageUrls() : [];
    out.noticeText = this.ctx.content ? this.ctx.content.noticeText() : user.noticeText;
    return out;
  }

  publicName(user) {
    return user ? user.username || user.name || 'Player' : 'Player';
  }
}

module.exports = { Accounts, AVATAR_COUNT, EMAIL_RE, isPhone, SIGNUP_BONUS, REFERRAL_JOIN_BONUS };
