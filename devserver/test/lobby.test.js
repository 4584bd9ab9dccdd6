'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer, token, call, waitFor, control, signUp } = require('./helpers');

let server;
test.before(async () => {
  server = await startTestServer({ dev: { timerScale: 50 } });
});
test.after(async () => server.close());

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });

// Plays like a person who always takes the first offered pawn; resolves with the end broadcast.
function playUntilEnd(game, pid, boardId) {
  return new Promise((resolve) => {
    const seen = { rolls: 0, moves: 0, events: [] };
    game.onAny((event) => seen.events.push(event));
    game.on('OnTurnTimer', (d) => {
      if (d.playerId === pid && !d.diceRolled && d.timer > 0) {
        game.emit('RollDice', { ...ids(pid), boardId, diceValue: '', diceKey: String(Date.now()) }, (a) => a.status === 'success' && seen.rolls++);
      }
    });
    game.on('rollDiceDetails', (d) => {
      if (d.playerId === pid && d.readyToMove.length) {
        game.emit('PlayerAction', { tokenId: d.readyToMove[0].id, playerId: pid, deviceId: 'dev-1', boardId, authToken: token(pid) }, (a) => a.status === 'success' && seen.moves++);
      }
    });
    game.once('GameFinished', (d) => resolve({ ...seen, finished: d }));
  });
}

test('table listing, seat reservation and live colour choice', async () => {
  const a = await signUp(server, '9100000001');
  const b = await signUp(server, '9100000002');
  const list = await call(a.socket, 'getAllTable', { ...ids(a.playerId), tableType: '2', selectedGoti: '3' });
  assert.equal(list.result.nameSpace, 'normal');
  assert.deepEqual([list.result.tableType, list.result.selectedGoti], [2, 3]);
  assert.ok(list.result.tableData.every((t) => typeof t._id === 'string' && typeof t.entryFee === 'number' && typeof t.totalPrice === 'number'));
  assert.equal((await call(a.socket, 'getAllTable', { ...ids(a.playerId), tableType: '5', selectedGoti: '1' })).status, 'fail');

  const rich = list.result.tableData.find((t) => t.entryFee === 100);
  assert.equal((await call(a.socket, 'enterRoom', { tableId: rich._id, ...ids(a.playerId) })).message, 'Insufficient Balance.');

  const table = 'T2G3F10';
  const ea = await call(a.socket, 'enterRoom', { tableId: table, ...ids(a.playerId), osName: 'android', appVersion: '1.0.0' });
  assert.equal(ea.status, 'success');
  assert.deepEqual(ea.result.colorId, [0, 1, 2, 3]);
  const eb = await call(b.socket, 'enterRoom', { tableId: table, ...ids(b.playerId) });
  assert.equal(eb.status, 'success');
  const toB = waitFor(b.socket, 'SelectedToken');
  const selB = waitFor(b.socket, 'getUserSelectGoti');
  const sel = await call(a.socket, 'userSelectGoti', { tableId: table, userSelectGoti: 'red', playerId: a.playerId, deviceId: 'd', authToken: token(a.playerId) });
  assert.equal(sel.status, 'success');
  assert.deepEqual((await toB).colorName, ['yellow', 'blue', 'green']);
  assert.equal((await selB).result.players[0].selectedGoti, 'red');
  const taken = await call(b.socket, 'userSelectGoti', { tableId: table, userSelectGoti: 'red', playerId: b.playerId, deviceId: 'd', authToken: token(b.playerId) });
  assert.equal(taken.message, 'This colour is already taken');
  const removed = waitFor(b.socket, 'userSelectGotiRemove');
  const rel = await call(a.socket, 'userSelectGotiRemove', { ...ids(a.playerId), tableId: table, uniqueId: ea.result.uniqueId });
  assert.equal(rel.result.removeGotiColor, 'red');
  assert.equal((await removed).result.removeGotiColor, 'red');
  assert.equal((await call(a.socket, 'exitroom', { tableId: table, playerId: a.playerId, deviceId: 'd', authToken: token(a.playerId) })).status, 'success');
  await call(b.socket, 'exitroom', { tableId: table, playerId: b.playerId, deviceId: 'd', authToken: token(b.playerId) });
});

test('a lengthened search seats two humans at one table, with no computer player', async () => {
  // at timer scale 50 the usual search fills after 0.2 s; 250 game seconds are 5 real ones
  assert.equal((await control(server, 'search-seconds', { seconds: 250 })).body.searchSeconds, 250);
  assert.equal((await control(server, 'state', null, 'GET')).body.searchSeconds, 250);
  try {
    const a = await signUp(server, '9100000040');
    const b = await signUp(server, '9100000041');
    const [ga, gb] = [await server.join(a.socket, '/normal'), await server.join(b.socket, '/normal')];
    const startA = waitFor(a.socket, 'gameStart', () => true, 8000);
    const startB = waitFor(b.socket, 'gameStart', () => true, 8000);
    const timer = waitFor(a.socket, 'startTimer');
    await call(ga, 'JoinRoom', { ...ids(a.playerId), tableId: 'T2G2F0', uniqueId: '', userSelectGoti: 'yellow' });
    assert.equal((await timer).timer, 5);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await call(gb, 'JoinRoom', { ...ids(b.playerId), tableId: 'T2G2F0', uniqueId: '', userSelectGoti: 'red' });
    const [ra, rb] = await Promise.all([startA, startB]);
    assert.equal(ra.boardId, rb.boardId);
    const seats = server.ctx.matches.get(ra.boardId).seats;
    assert.deepEqual(seats.map((s) => [s.playerId, s.isBot]).sort(), [[a.playerId, false], [b.playerId, false]].sort());
  } finally {
    await control(server, 'search-seconds', { seconds: 10 });
  }
});

test('matchmaking to a four-seat cash match against computer players, played to the end', async () => {
  const watcher = await signUp(server, '9100000010');
  await call(watcher.socket, 'JoinTableListing', { ...ids(watcher.playerId), tableType: '4', selectedGoti: '1' });
  const countUpdate = waitFor(watcher.socket, 'UpdateTableListingData', (d) => d.tableId === 'T4G1F10' && d.onlinePlayer === 1);

  const me = await signUp(server, '9100000011');
  const game = await server.join(me.socket, '/normal');
  const started = waitFor(me.socket, 'startTimer');
  const gameStart = waitFor(me.socket, 'gameStart', () => true, 10000);
  const join = await call(game, 'JoinRoom', { ...ids(me.playerId), tableId: 'T4G1F10', uniqueId: '', userSelectGoti: 'green' });
  assert.equal(join.status, 'success');
  assert.equal(join.result.runningGameData.boardId, '', 'still searching');
  assert.equal(join.result.runningGameData.selectedGoti, 'green');
  const timer = await started;
  assert.equal(timer.tableId, 'T4G1F10');
  assert.deepEqual(timer.joiners.map((j) => j.id), [me.playerId]);
  await countUpdate;

  const room = await gameStart;
  assert.equal(room.gameStarted, true);
  assert.equal(room.nameSpace, 'normal');
  assert.equal(room.playerCount, 4);
  assert.equal(room.selectedGoti, 'green');
  assert.ok(room.boardId);

  const running = await call(me.socket, 'checkRunningGame', ids(me.playerId));
  assert.equal(running.result.gamestart.boardId, room.boardId);
  const online = await call(me.socket, 'onlineUserList', ids(me.playerId));
  assert.equal(online.result.playerOnline4, 1);

  const info = waitFor(game, 'playerInfoList');
  const play = playUntilEnd(game, me.playerId, room.boardId);
  const joined = await call(game, 'JoinGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: room.uniqueId });
  assert.equal(joined.status, 'success');
  const seats = (await info).playerInfo;
  assert.equal(seats.length, 4);
  assert.equal(seats.filter((s) => s.id === me.playerId).length, 1);
  assert.deepEqual(seats.map((s) => s.colorIndex).sort(), [0, 1, 2, 3], 'four different colours');
  assert.ok(seats.every((s) => s.tokens.length === 4));

  const result = await play;
  assert.ok(result.events.includes('gameStartTimer') && result.events.includes('GameStarted'));
  assert.ok(result.rolls > 0, 'the player rolled through the server');
  assert.equal(result.finished.boardId, room.boardId);
  assert.equal(result.finished.winners.rank, 1);

  const ctx = server.ctx;
  const m = ctx.matches.get(room.boardId);
  const mine = m.results.find((r) => r.playerId === me.playerId);
  const b = ctx.wallet.balances(me.playerId);
  assert.equal(b.deposit, 40, 'the entry fee came out of the deposit balance');
  assert.equal(b.winnings, mine.amount, 'the prize of the finishing rank was credited');
  assert.equal(ctx.wallet.balanceOf(`pot:${room.boardId}`), 0, 'the pot is emptied');
  assert.deepEqual(ctx.wallet.audit(), []);
  const history = await call(me.socket, 'GetGameDetails', { ...ids(me.playerId), gameType: 4, filterData: '', earningflag: '', isTournament: false });
  assert.equal(history.result.length, 1);
  assert.equal(history.result[0].amount, 10);
  assert.equal((await call(game, 'LeaveRoom', { playerId: me.playerId, boardId: room.boardId, deviceId: 'd', authToken: token(me.playerId) })).status, 'success');
});

test('leaving a running match forfeits the fee and tells the others', async () => {
  const me = await signUp(server, '9100000020');
  const game = await server.join(me.socket, '/normal');
  const gameStart = waitFor(me.socket, 'gameStart', () => true, 10000);
  await call(game, 'JoinRoom', { ...ids(me.playerId), tableId: 'T2G4F25', uniqueId: '', userSelectGoti: '' });
  const room = await gameStart;
  const left = waitFor(game, 'PlayerLeft');
  await call(game, 'JoinGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: room.uniqueId });
  const r = await call(me.socket, 'leaveRunningGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, tournamentId: '', uniqueId: room.uniqueId, nameSpace: 'normal' });
  assert.equal(r.status, 'success');
  assert.equal((await left).playerId, me.playerId);
  assert.equal((await call(me.socket, 'checkRunningGame', ids(me.playerId))).message, 'No Running Game Found!');
  assert.equal(server.ctx.wallet.balances(me.playerId).total, 25);
  const again = await call(game, 'JoinGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: '' });
  assert.equal(again.message, 'You have left this game');
});

test('a returning player is brought back to the board state', async () => {
  const me = await signUp(server, '9100000030');
  const game = await server.join(me.socket, '/normal');
  const gameStart = waitFor(me.socket, 'gameStart', () => true, 10000);
  await call(game, 'JoinRoom', { ...ids(me.playerId), tableId: 'T2G4F0', uniqueId: '', userSelectGoti: 'blue' });
  const room = await gameStart;
  await call(game, 'JoinGame', { ...ids(me.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: room.uniqueId });
  await waitFor(game, 'GameStarted', () => true, 5000);
  // A new connection, as after a network change.
  const fresh = await server.connect('/');
  const re = await call(fresh, 'ReconnectPlayer', ids(me.playerId));
  assert.deepEqual([re.status, re.result], ['success', room.boardId]);
  const freshGame = await server.join(fresh, '/normal');
  const list = waitFor(freshGame, 'playerInfoList');
  const turn = waitFor(freshGame, 'OnTurnTimer');
  const rg = await call(freshGame, 'ReconnectGame', { ...ids(me.playerId), boardId: room.boardId });
  assert.equal(rg.status, 'success');
  assert.equal((await list).boardId, room.boardId);
  const t = await turn;
  assert.equal(t.boardId, room.boardId);
  const m = server.ctx.matches.get(room.boardId);
  const seat = (await list).playerInfo.find((s) => s.id === me.playerId);
  assert.deepEqual(seat.tokens.map((x) => x.distance), m.seatOf(me.playerId).tokens);
  m.leave(me.playerId);
  const none = await call(fresh, 'ReconnectPlayer', ids(me.playerId));
  assert.deepEqual([none.status, none.message], ['fail', 'No Running Game Found!']);
  const anon = await call(fresh, 'ReconnectPlayer', { ...ids(''), playerId: '' });
  assert.equal(anon.message, 'forceLogout', 'refusals use a word that stops the client retrying');
});
