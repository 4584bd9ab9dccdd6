'use strict';
// The four content pages.
const { ok } = require('../protocol/envelope');

function register(reg, ctx) {
  const keys = { playerId: 'str', deviceId: 'str?', productName: 'str?' };
  const page = (event, key) =>
    reg.add({ event, ns: 'root', auth: 'open', keys, run: () => ok(ctx.content.texts[key]) });
  page('TermsDetails', 'terms');
  page('RulesDetails', 'rules');
  page('PrivacyPolicyDetails', 'privacy');
  page('NoticeDetails', 'notice');
}

module.exports = { register };
