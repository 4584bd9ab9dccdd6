'use strict';
// Quick messages and emoji, relayed to the players of one match.
const { ok, fail } = require('../protocol/envelope');

const QUICK_MESSAGES = ['Hello!', 'Good luck!', 'Well played!', 'Hurry up!', 'Oops!', 'Nice move!', 'Thank you!', 'Good game!'];
const EMOJI_COUNT = 64;

function register(reg, ctx) {
  const seatedIn = (req) => {
    const m = ctx.matches.get(req.p.boardId);
    if (!m) return { error: fail('Game not found') };
    const seat = m.seatOf(req.userId);
    if (!seat || seat.left) return { error: fail('You are not part of this game') };
    if (m.nameSpace === 'computer') return { error: fail('Messages are not available in games against the computer') };
    return { m };
  };

  reg.add({
    event: 'messageList',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', deviceId: 'str?', productName: 'str?' },
    run: () => ok({ messageList: QUICK_MESSAGES.map((message) => ({ message })) }),
  });

  reg.add({
    event: 'sendMessage',
    ns: 'game',
    keys: { playerId: 'str', boardId: 'str', message: 'str', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const { m, error } = seatedIn(req);
      if (error) return error;
      const message = req.p.message.trim();
      if (!message || message.length > 120) return fail('Message must be 1 to 120 characters');
      m.broadcast('displayMessage', { playerId: req.userId, message, boardId: m.boardId });
      return ok({}, 'Message sent');
    },
  });

  reg.add({
    event: 'sendEmoji',
    ns: 'game',
    idKey: 'senderId',
    keys: { senderId: 'str', receiverId: 'str', emojiId: 'int', boardId: 'str', deviceId: 'str?', productName: 'str?' },
    run: (req) => {
      const { m, error } = seatedIn(req);
      if (error) return error;
      if (req.p.emojiId < 0 || req.p.emojiId >= EMOJI_COUNT) return fail(`emojiId must be between 0 and ${EMOJI_COUNT - 1}`);
      if (!m.seatOf(req.p.receiverId)) return fail('Receiver is not part of this game');
      m.broadcast('sendEmoji', { senderId: req.userId, receiverId: req.p.receiverId, emojiId: req.p.emojiId, boardId: m.boardId });
      return ok({}, 'Emoji sent');
    },
  });
}

module.exports = { register, QUICK_MESSAGES };
