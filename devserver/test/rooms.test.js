'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, waitFor, control, signUp } = require('./helpers');

let server;
test.before(async () => {
  server = await startTestServer({ dev: { timerScale: 200 } });
});
test.after(async () => server.close());

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });

function autoPlay(game, pid, boardId) {
  game.on('OnTurnTimer', (d) => {
    if (d.playerId === pid && !d.diceRolled && d.timer > 0) game.emit('RollDice', { ...ids(pid), boardId, diceValue: '', diceKey: '1' }, () => {});
  });
  game.on('rollDiceDetails', (d) => {
    if (d.playerId === pid && d.readyToMove.length) game.emit('PlayerAction', { tokenId: d.readyToMove[0].id, playerId: pid, deviceId: 'd', boardId, authToken: token(pid) }, () => {});
  });
}

test('private room: code, details, creator start, chat and emoji, departure ends the match', async () => {
  const a = await signUp(server, '9500000001', { name: 'Creator' });
  const b = await signUp(server, '9500000002', { name: 'Guest' });
  assert.equal((await call(a.socket, 'PlayerWithFriend', ids(a.playerId))).result.nameSpace, 'private');
  const ga = await server.join(a.socket, '/private');
  const gb = await server.join(b.socket, '/private');
  const firstDetails = waitFor(ga, 'PrivateRoomDetails');
  const created = await call(ga, 'JoinRoom', { ...ids(a.playerId), joinType: false, passcode: '' });
  assert.equal(created.status, 'success');
  const boardId = created.result.boardId;
  assert.equal(created.result.nameSpace, 'private');
  const { passcode } = await firstDetails;
  assert.match(passcode, /^[0-9]{6,8}$/);
  assert.equal((await call(gb, 'JoinRoom', { ...ids(b.playerId), joinType: true, passcode: '1' })).message, 'Invalid room code');
  assert.equal((await call(gb, 'JoinRoom', { ...ids(b.playerId), joinType: true, passcode: 'abc' })).status, 'fail');
  const both = waitFor(ga, 'PrivateRoomDetails', (d) => d.joiners.length === 2);
  assert.equal((await call(gb, 'JoinRoom', { ...ids(b.playerId), joinType: true, passcode })).result.boardId, boardId);
  const details = await both;
  assert.deepEqual([details.createrId, details.joiners.map((j) => j.playerName)], [a.playerId, ['Creator', 'Guest']]);
  assert.equal((await call(gb, 'SubscribePrivateRoom', { ...ids(b.playerId), boardId })).status, 'success');
  assert.equal((await call(gb, 'StartGame', { ...ids(b.playerId), boardId })).message, 'Only the creator can start the game');

  const startA = waitFor(ga, 'gameStart');
  const startB = waitFor(gb, 'gameStart');
  assert.equal((await call(ga, 'StartGame', { ...ids(a.playerId), boardId })).status, 'success');
  const room = await startA;
  assert.deepEqual([room.nameSpace, room.boardId, room.playerCount], ['private', boardId, 2]);
  await startB;
  const running = await call(a.socket, 'checkRunningGame', ids(a.playerId));
  assert.equal(running.result.gamestart.nameSpace, 'private');
  const started = waitFor(gb, 'GameStarted', () => true, 8000);
  await call(ga, 'JoinGame', { ...ids(a.playerId), tableId: '', boardId, TournamentId: '', uniqueId: '' });
  await call(gb, 'JoinGame', { ...ids(b.playerId), tableId: '', boardId, TournamentId: '', uniqueId: '' });
  await started;

  const list = await call(ga, 'messageList', { ...ids(a.playerId), boardId });
  const text = list.result.messageList[0].message;
  const bubble = waitFor(gb, 'displayMessage');
  assert.equal((await call(ga, 'sendMessage', { ...ids(a.playerId), boardId, message: text })).status, 'success');
  assert.deepEqual(await bubble, { playerId: a.playerId, message: text, boardId });
  const emoji = waitFor(gb, 'sendEmoji');
  const e = await call(ga, 'sendEmoji', { senderId: a.playerId, receiverId: b.playerId, emojiId: 3, boardId, deviceId: 'd', productName: 'Q', authToken: token(a.playerId) });
  assert.equal(e.status, 'success');
  assert.deepEqual(await emoji, { senderId: a.playerId, receiverId: b.playerId, emojiId: 3, boardId });
  assert.equal((await call(ga, 'sendEmoji', { senderId: b.playerId, receiverId: a.playerId, emojiId: 3, boardId, deviceId: 'd', productName: 'Q', authToken: token(a.playerId) })).status, 'fail', 'cannot send as someone else');
  const other = await call(ga, 'PlayerProfileInfo', { ...ids(a.playerId), playerId: b.playerId, boardId });
  assert.equal(other.result.username, 'Guest');
  const skips = await call(ga, 'GetPlayerDefaultTurnCount', { ...ids(a.playerId), playerId: b.playerId, boardId });
  assert.equal(skips.result.turnCount, 0);

  const gone = waitFor(gb, 'PlayerLeft');
  const over = waitFor(gb, 'GameFinished');
  assert.equal((await call(ga, 'LeaveRoom', { playerId: a.playerId, boardId, deviceId: 'd', authToken: token(a.playerId) })).status, 'success');
  assert.equal((await gone).playerId, a.playerId);
  const fin = await over;
  assert.deepEqual([fin.winners.playerId, fin.winners.rank], [b.playerId, 1]);
});

test('private room closed by its creator before the start', async () => {
  const a = await signUp(server, '9500000011');
  const b = await signUp(server, '9500000012');
  const ga = await server.join(a.socket, '/private');
  const gb = await server.join(b.socket, '/private');
  const details = waitFor(ga, 'PrivateRoomDetails');
  const c = await call(ga, 'JoinRoom', { ...ids(a.playerId), joinType: false, passcode: '' });
  const { passcode } = await details;
  await call(gb, 'JoinRoom', { ...ids(b.playerId), joinType: true, passcode });
  assert.equal((await call(ga, 'StartGame', { ...ids(a.playerId), boardId: 'other' })).status, 'fail');
  const closed = waitFor(gb, 'LeavePrivateRoom');
  await call(ga, 'LeavePrivateRoom', { ...ids(a.playerId), boardId: c.result.boardId });
  assert.ok((await closed).message.length > 0);
  assert.equal((await call(gb, 'LeavePrivateRoom', { ...ids(b.playerId), boardId: c.result.boardId })).status, 'success', 'the guest can still leave');
  assert.equal((await call(gb, 'ReconnectPrivateDashboard', { ...ids(b.playerId), boardId: c.result.boardId })).message, 'Private room not found');
});

test('game against the computer on the "computer" namespace', async () => {
  const me = await signUp(server, '9500000021');
  const comp = await server.join(me.socket, '/computer');
  assert.equal((await call(comp, 'JoinRoom', { ...ids(me.playerId), totalPlayer: '3', userSelectGoti: 'red' })).status, 'fail');
  const info = waitFor(comp, 'playerInfoList');
  const r = await call(comp, 'JoinRoom', { ...ids(me.playerId), totalPlayer: '4', userSelectGoti: 'red' });
  assert.equal(r.status, 'success');
  assert.deepEqual([r.result.nameSpace, r.result.gameStarted, r.result.selectedGoti, r.result.playerCount], ['computer', true, 'red', 4]);
  assert.equal((await call(comp, 'JoinGame', { ...ids(me.playerId), tableId: '', boardId: r.result.boardId, TournamentId: '', uniqueId: '' })).status, 'success');
  const seats = (await info).playerInfo;
  assert.equal(seats.find((s) => s.id === me.playerId).tokenColor, 'red');
  assert.equal(seats.filter((s) => s.id.startsWith('bot-')).length, 3);
  assert.equal((await call(comp, 'sendMessage', { ...ids(me.playerId), boardId: r.result.boardId, message: 'hi' })).status, 'fail');
  const normal = await server.join(me.socket, '/normal');
  assert.match((await call(normal, 'RollDice', { ...ids(me.playerId), boardId: r.result.boardId, diceValue: '', diceKey: '1' })).message, /namespace/);
  await call(comp, 'LeaveRoom', { playerId: me.playerId, boardId: r.result.boardId, deviceId: 'd', authToken: token(me.playerId) });
});

test('tournaments: list, join, tourStartTimer, the match, prizes', async () => {
  const me = await signUp(server, '9500000031');
  const all = await call(me.socket, 'getTournamentsData', { tabName: 'all', playerId: me.playerId, deviceId: 'd', authToken: token(me.playerId) });
  assert.deepEqual(all.result.map((t) => t.name).sort(), ['1v1', '2winner']);
  const one = all.result.find((t) => t.name === '1v1');
  assert.ok(one.startTime >= 0 && one.joinTable === false);
  assert.equal((await call(me.socket, 'getTournamentsData', { tabName: 'x', playerId: me.playerId, deviceId: 'd', authToken: token(me.playerId) })).status, 'fail');
  const joined = await call(me.socket, 'JoinTournament', { ...ids(me.playerId), tournamentId: one._id });
  assert.equal(joined.status, 'success');
  assert.equal(joined.result.joinTable, true);
  assert.equal((await call(me.socket, 'JoinTournament', { ...ids(me.playerId), tournamentId: one._id })).message, 'You have already joined this tournament');
  assert.equal(server.ctx.wallet.balances(me.playerId).total, 50 - one.entry_fee);

  const game = await server.join(me.socket, '/tournament');
  const timer = await waitFor(me.socket, 'tourStartTimer', () => true, 10000);
  assert.equal(timer.tableId, one._id);
  const room = await waitFor(me.socket, 'gameStart', () => true, 10000);
  assert.deepEqual([room.nameSpace, room.tournamentId], ['tournament', one._id]);
  const end = waitFor(game, 'GameFinishedBots', () => true, 60000);
  autoPlay(game, me.playerId, room.boardId);
  await call(game, 'JoinGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: one._id, uniqueId: '' });
  const fin = await end;
  assert.equal(fin.isTournament, true);
  assert.equal(fin.winners.length, 2);
  const mine = fin.winners.find((w) => w.playerId === me.playerId);
  assert.equal(server.ctx.wallet.balances(me.playerId).winnings, mine.rank === 1 ? one.firstRank : 0);
  assert.deepEqual(server.ctx.wallet.audit(), []);
  const hist = await call(me.socket, 'GetGameDetails', { ...ids(me.playerId), gameType: 0, filterData: '', earningflag: '', isTournament: true });
  assert.equal(hist.result.length, 1);
});
