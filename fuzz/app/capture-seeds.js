'use strict';
// Writes the seeds of the answer targets from the local game server's real answers:
//   node fuzz/app/capture-seeds.js        (from the repository root; uses devserver/node_modules)
// A seed is the scenario's letter, then the answers in the order the screens ask, 0x1e between.
const fs = require('node:fs');
const path = require('node:path');
const dev = path.join(__dirname, '..', '..', 'devserver');
const { startTestServer, token, call, waitFor, control, signUp } = require(path.join(dev, 'test', 'helpers.js'));

const ids = (pid) => ({ playerId: pid, deviceId: 'dev-1', productName: 'Qirova', authToken: token(pid) });
const answer = (a) => JSON.stringify([a]);
const frame = (nsp, event, data) => `42${nsp === '/' ? '' : nsp + ','}${JSON.stringify([event, data])}`;

// The harness signs in "P-1" and seats its match on board "B-1": the server's ids become those.
const renames = [];
function write(target, name, letter, pieces) {
  const folder = path.join(__dirname, 'seeds', target);
  fs.mkdirSync(folder, { recursive: true });
  let text = letter + pieces.join('\x1e');
  for (const [from, to] of renames) text = text.split(from).join(to);
  fs.writeFileSync(path.join(folder, name), text);
}

async function main() {
  const server = await startTestServer({ dev: { timerScale: 20 } });
  try {
    const me = await signUp(server, '9200000001', { name: 'Seed Player' });
    const friend = await signUp(server, '9200000002', { name: 'Asha', referral: me.user.refferal_code || '' });
    const pid = me.playerId;
    renames.push([pid, 'P-1']);
    await control(server, 'credit', { playerId: pid, amount: 500, kind: 'deposit' });
    for (const [tableType, rank, prize] of [[2, 1, 18], [4, 2, 30], [3, 3, 0]])
      await control(server, 'game', { playerId: pid, tableType, rank, prize, entryFee: 10 });
    await control(server, 'game', { playerId: pid, tableType: 2, isTournament: true, rank: 1, prize: 90, entryFee: 50 });
    await control(server, 'standings', { playerId: pid, kind: 'win', amount: 120 });
    await control(server, 'standings', { playerId: pid, kind: 'refer', amount: 40, referredName: 'Vikram' });
    await control(server, 'standings', { playerId: pid, kind: 'refer', amount: 25, month: 'last' });

    // history rows and player lists
    const board = (type, recordType) => call(me.socket, 'LeaderBoard', { ...ids(pid), type, recordType });
    const details = (gameType, earningflag, filterData = '', isTournament = false) =>
      call(me.socket, 'GetGameDetails', { ...ids(pid), gameType, filterData, earningflag, isTournament });
    write('fuzz_history_answers', 'winners', 'a', [answer(await board('win', 'daily')), answer(await board('win', 'all')), answer(await board('win', 'monthly'))]);
    write('fuzz_history_answers', 'referral-months', 'b', [answer(await board('refer', 'current')), answer(await board('refer', 'last')), answer(await board('refer', 'current'))]);
    write('fuzz_history_answers', 'profile', 'c', [answer(await call(me.socket, 'PlayerProfileInfo', ids(pid))), answer(await details(2, '')), answer(await details(4, '')), answer(await details(0, '', '', true))]);
    write('fuzz_history_answers', 'report', 'd', [answer(await details(0, 'report', 'weekly')), answer(await details(0, 'report', 'monthly')), answer(await details(0, 'report', 'yearly')), answer(await details(0, 'report', 'daily'))]);
    write('fuzz_history_answers', 'referrals', 'e', [answer(await details(0, 'refer')), answer(await details(0, 'refer'))]);

    // wallet
    const plans = await call(me.socket, 'GetShopDetails', ids(pid));
    const plan = (plans.result || [])[0] || { _id: 'plan-100', amount: 100 };
    const order = await call(me.socket, 'CashfreeCreateOrder', { ...ids(pid), id: plan._id, amount: plan.amount });
    write('fuzz_wallet_answers', 'plans-and-order', 'a', [answer(plans), answer(order), answer(order)]);
    const form = await call(me.socket, 'GetWithdrawData', ids(pid));
    const transfer = await call(me.socket, 'RequestTransfer', { ...ids(pid), transferMode: 'upi', phone: '', vpa: 'me@okbank', bankAccount: '', ifsc: '', amount: '100' });
    const refused = await call(me.socket, 'RequestTransfer', { ...ids(pid), transferMode: 'bank', phone: '', vpa: '', bankAccount: '1', ifsc: 'x', amount: '100000' });
    write('fuzz_wallet_answers', 'withdrawal-form', 'b', [answer(form), answer(transfer), answer(refused)]);
    const withdrawals = await call(me.socket, 'getUserWithdrawList', ids(pid));
    write('fuzz_wallet_answers', 'withdrawals', 'c', [answer(withdrawals), answer(withdrawals)]);
    const purchases = await call(me.socket, 'getUserPurchaseHistory', ids(pid));
    write('fuzz_wallet_answers', 'purchases', 'd', [answer(purchases), answer(purchases)]);

    // rooms
    const tables = await call(me.socket, 'getAllTable', { ...ids(pid), tableType: '4', selectedGoti: '1' });
    const listing = await call(me.socket, 'JoinTableListing', { ...ids(pid), tableType: '4', selectedGoti: '1' });
    const table = ((tables.result || {}).tableData || [])[0] || { _id: 'T4G1F10' };
    const entered = await call(me.socket, 'enterRoom', { tableId: table._id, ...ids(pid), osName: 'android', appVersion: '1.0.0' });
    const chosen = await call(me.socket, 'userSelectGoti', { tableId: table._id, userSelectGoti: 'green', playerId: pid, deviceId: 'd', authToken: token(pid) });
    const released = await call(me.socket, 'userSelectGotiRemove', { ...ids(pid), tableId: table._id, uniqueId: (entered.result || {}).uniqueId || '' });
    const exited = await call(me.socket, 'exitroom', { tableId: table._id, playerId: pid, deviceId: 'd', authToken: token(pid) });
    write('fuzz_room_answers', 'tables', 'a', [answer(tables), answer(listing), answer(entered), answer(chosen), answer(released), answer(exited)]);
    const tournaments = await call(me.socket, 'getTournamentsData', { tabName: 'all', ...ids(pid) });
    const one = (tournaments.result || [])[0];
    const joinedT = one ? await call(me.socket, 'JoinTournament', { ...ids(pid), tournamentId: one._id }) : { status: 'fail', message: 'none' };
    const winners2 = await call(me.socket, 'getTournamentsData', { tabName: '2winner', ...ids(pid) });
    write('fuzz_room_answers', 'tournaments', 'b', [answer(tournaments), answer(joinedT), answer(winners2), answer(joinedT), answer(tournaments)]);

    const nsAnswer = await call(me.socket, 'PlayerWithFriend', ids(pid));
    const ga = await server.join(me.socket, '/private');
    const gb = await server.join(friend.socket, '/private');
    const created = await call(ga, 'JoinRoom', { ...ids(pid), joinType: false, passcode: '' });
    const boardId = (created.result || {}).boardId || 'B-1';
    const detailsA = waitFor(ga, 'PrivateRoomDetails', () => true, 3000).catch(() => null);
    const subscribed = await call(ga, 'SubscribePrivateRoom', { ...ids(pid), boardId });
    const firstDetails = await detailsA;
    const moreDetails = waitFor(ga, 'PrivateRoomDetails', () => true, 3000).catch(() => null);
    const joinedB = await call(gb, 'JoinRoom', { ...ids(friend.playerId), joinType: true, passcode: (created.result || {}).passcode || '' });
    await call(gb, 'SubscribePrivateRoom', { ...ids(friend.playerId), boardId });
    const secondDetails = await moreDetails;
    const guestStart = await call(gb, 'StartGame', { ...ids(friend.playerId), boardId });
    const roomFrames = [firstDetails, secondDetails].filter(Boolean).map((d) => frame('/private', 'PrivateRoomDetails', d));
    write('fuzz_room_answers', 'private-created', 'c', [answer(nsAnswer), answer(created), answer(subscribed), ...roomFrames, answer(guestStart)]);
    write('fuzz_room_answers', 'private-by-code', 'd', [answer(nsAnswer), answer(joinedB)]);
    const started = await call(ga, 'StartGame', { ...ids(pid), boardId });
    write('fuzz_room_answers', 'private-named', 'e', [answer(subscribed), ...roomFrames, answer(started)]);

    const searcher = await signUp(server, '9200000003');
    renames.length = 0;
    renames.push([searcher.playerId, 'P-1']);
    const sg = await server.join(searcher.socket, '/normal');
    const timer = waitFor(searcher.socket, 'startTimer', () => true, 3000).catch(() => null);
    const gameStart = waitFor(searcher.socket, 'gameStart', () => true, 8000).catch(() => null);
    const joinRoom = await call(sg, 'JoinRoom', { ...ids(searcher.playerId), tableId: 'T4G1F0', uniqueId: '', userSelectGoti: 'red' });
    const searchFrames = [];
    const t = await timer;
    if (t) searchFrames.push(frame('/', 'startTimer', t));
    const g = await gameStart;
    if (g) searchFrames.push(frame('/', 'gameStart', g));
    write('fuzz_room_answers', 'search', 'f', [answer(joinRoom), ...searchFrames]);

    // the match: join, a roll and a move of the own turn, the re-attach, the social requests
    if (g && g.boardId) {
      const room = g;
      renames.push([room.boardId, 'B-1']);
      const info = waitFor(sg, 'playerInfoList', () => true, 3000).catch(() => null);
      const ownTurn = waitFor(sg, 'OnTurnTimer', (d) => d.playerId === searcher.playerId, 15000).catch(() => null);
      const joined = await call(sg, 'JoinGame', { ...ids(searcher.playerId), tableId: room.tableId, boardId: room.boardId, TournamentId: '', uniqueId: room.uniqueId || '' });
      const seats = await info;
      const turn = await ownTurn;
      const pieces = [answer(joined)];
      if (seats) pieces.push(frame('/normal', 'playerInfoList', seats));
      if (turn) {
        pieces.push(frame('/normal', 'OnTurnTimer', turn));
        const detailsP = waitFor(sg, 'rollDiceDetails', () => true, 3000).catch(() => null);
        const rolled = await call(sg, 'RollDice', { ...ids(searcher.playerId), boardId: room.boardId, diceValue: '', diceKey: '1' });
        pieces.push(answer(rolled));
        const rd = await detailsP;
        if (rd) pieces.push(frame('/normal', 'rollDiceDetails', rd));
        const movable = rd && Array.isArray(rd.readyToMove) ? rd.readyToMove : [];
        if (movable.length) {
          const moved = await call(sg, 'PlayerAction', { ...ids(searcher.playerId), boardId: room.boardId, tokenId: movable[0].id });
          pieces.push(answer(moved));
        }
      }
      const fresh = await server.connect('/');
      const re = await call(fresh, 'ReconnectPlayer', ids(searcher.playerId));
      const freshGame = await server.join(fresh, '/normal');
      const rg = await call(freshGame, 'ReconnectGame', { ...ids(searcher.playerId), boardId: room.boardId });
      pieces.push(answer(re), answer(rg));
      const profile = seats && seats.playerInfo ? seats.playerInfo.find((s) => s.id !== searcher.playerId) : null;
      const other = profile ? await call(sg, 'PlayerProfileInfo', { ...ids(searcher.playerId), playerId: profile.id, boardId: room.boardId }) : null;
      const messages = await call(sg, 'messageList', { ...ids(searcher.playerId), boardId: room.boardId });
      const left = await call(sg, 'LeaveRoom', { playerId: searcher.playerId, boardId: room.boardId, deviceId: 'd', authToken: token(searcher.playerId) });
      pieces.push(answer(left));
      write('fuzz_match_answers', 'turns', 'a', pieces);
      write('fuzz_match_answers', 'social', 'b', [answer(joined), ...(other ? [answer(other), answer(other), answer(other)] : []), answer(messages)]);
      const relay = [answer(joined), JSON.stringify({ isDiceRollEvent: true, isPawnMovementEvent: false, diceKey: '1' }),
        JSON.stringify({ isDiceRollEvent: false, isPawnMovementEvent: true, tokenId: 1, currentDistance: 3, stepsToMove: 4 })];
      if (turn) relay.push(frame('/normal', 'OnTurnTimer', { ...turn, playerId: (profile || {}).id || 'P-2' }));
      write('fuzz_match_answers', 'relay', 'c', relay);
    } else {
      console.error('capture-seeds: no match started; match seeds not written');
    }
  } finally {
    await server.close();
  }
}

main().then(() => process.exit(0), (e) => {
  console.error(e);
  process.exit(1);
});
