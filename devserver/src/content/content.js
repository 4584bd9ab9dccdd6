'use strict';
// Texts of the content pages, the pictures served under /admin/images/icon/, uploaded
// profile pictures and the remote configuration document.
const { PROMO_COUNT } = require('./art');
const { drawSample } = require('./sample-worker');
const { AVATAR_COUNT } = require('../accounts/accounts');

const IMAGE_PATH = '/admin/images/icon/';
const MAX_PICTURE_BYTES = 2 * 1024 * 1024;
// The samples are the same for every server in a process (tests start many): drawn once, as
// promises of their bytes.
const SAMPLES = new Map();

const TEXTS = {
  terms:
    'Terms and Conditions\n\nThis is the local development server of Qirova. Accounts, balances and payments here are test data only; no real money moves.\n\n1. Players must be 18 or older.\n2. Entry fees are taken when a match starts; prizes are paid to the winnings balance.\n3. Leaving a running cash game forfeits its entry fee.',
  privacy:
    'Privacy Policy\n\nThe development server keeps accounts in memory or in a local state file on this machine only. Nothing is sent anywhere else.',
  rules:
    'Game Rules\n\n- Roll a 6 to bring a pawn out of the yard.\n- A 6, a capture or a pawn reaching home gives another roll; a third 6 in a row passes the turn.\n- A move must fit exactly into home.\n- A lone opposing pawn on a plain square is captured; starts and stars are safe, and two pawns of one player form a block.\n- Missing your turn three times removes you from the game.',
  notice: 'Welcome to Qirova! Tournaments start every few minutes. Good luck!',
};

class Content {
  constructor(ctx) {
    this.ctx = ctx;
    this.images = new Map(); // file name -> PNG bytes
    this.drawers = new Map(); // file name -> drawing job, for pictures not drawn yet
    this.texts = { ...TEXTS };
  }

  // The sample pictures are drawn on first use and kept, so starting stays quick.
  generate() {
    for (let i = 0; i < AVATAR_COUNT; i++) this.drawers.set(`avatar-${i}.png`, { kind: 'avatar', index: i });
    for (const which of ['current', 'last']) this.drawers.set(`leaderboard-${which}.png`, { kind: 'banner', index: which });
    for (let i = 0; i < PROMO_COUNT; i++) this.drawers.set(`promo-${i + 1}.png`, { kind: 'promo', index: i });
    this.ctx.log.info(`${this.drawers.size} sample pictures under ${IMAGE_PATH}, drawn on first use`);
  }

  // PNG or JPEG bytes of a picture, or null when there is none; resolves once a sample is drawn.
  async image(name) {
    const kept = this.images.get(name);
    if (kept) return kept;
    const job = this.drawers.get(name);
    if (!job) return null;
    let drawing = SAMPLES.get(name);
    if (!drawing) {
      drawing = drawSample(job).then(({ png, ms }) => {
        this.ctx.log.info(`drew ${name} in ${ms} ms`);
        return png;
      });
      drawing.catch(() => SAMPLES.delete(name));
      SAMPLES.set(name, drawing);
    }
    const png = await drawing;
    this.images.set(name, png);
    this.drawers.delete(name);
    return png;
  }

  bannerPath(which) {
    return `${IMAGE_PATH}leaderboard-${which}.png`;
  }

  promoImageUrls() {
    const origin = this.ctx.origin();
    if (this.promosEnabled === false) return [];
    const listed = Math.max(0, Math.min(PROMO_COUNT, Math.floor(this.ctx.settings.devserver.promoPictures) || 0));
    return Array.from({ length: listed }, (_, i) => `${origin}${IMAGE_PATH}promo-${i + 1}.png`);
  }

  noticeText() {
    return this.texts.notice;
  }

  // Accepts Base64 PNG or JPEG text; returns { path } or { error }.
  saveProfilePicture(playerId, base64) {
    const clean = base64.replace(/^data:image\/[a-z]+;base64,/, '').replace(/\s+/g, '');
    if (!/^[A-Za-z0-9+/]+={0,2}$/.test(clean)) return { error: 'Profile picture must be Base64 text' };
    const bytes = Buffer.from(clean, 'base64');
    if (bytes.length === 0 || bytes.length > MAX_PICTURE_BYTES) return { error: 'Profile picture must be at most 2 MB' };
    const png = bytes.length > 8 && bytes.readUInt32BE(0) === 0x89504e47;
    const jpeg = bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8;
    if (!png && !jpeg) return { error: 'Profile picture must be a PNG or JPEG picture' };
    const n = this.ctx.state.nextId('picture');
    const name = `profile-${playerId}-${n}.${png ? 'png' : 'jpg'}`;
    this.images.set(name, bytes);
    if (!this.ctx.state.data.pictures) this.ctx.state.data.pictures = {};
    this.ctx.state.data.pictures[name] = bytes.toString('base64');
    this.ctx.state.changed();
    return { path: IMAGE_PATH + name };
  }

  restorePictures() {
    for (const [name, b64] of Object.entries(this.ctx.state.data.pictures || {})) this.images.set(name, Buffer.from(b64, 'base64'));
  }

  remoteConfig() {
    const { remote } = this.ctx.ops;
    return { appVersionData: JSON.stringify(remote.appVersionData), withdrawTest: remote.withdrawTest };
  }
}

module.exports = { Content, IMAGE_PATH };
