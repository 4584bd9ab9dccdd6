'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startTestServer } = require('./helpers');
const { Rng } = require('../src/util/rng');

const MATCHES = 200;
const CONCURRENT = 25;

test(`soak: ${MATCHES} computer-driven cash matches end with consistent balances and ledgers`, { timeout: 240_000 }, async () => {
  const server = await startTestServer({ dev: { timerScale: 2000, seed: 1234 } });
  const { ctx } = server;
  try {
    const rng = new Rng(77);
    const users = [];
    for (let i = 0; i < 60; i++) {
      const u = ctx.accounts.create({ name: `Soak${i}`, email: '', phno: String(9400000000 + i), loginType: 'normal' });
      u.isVerified = true;
      u.autopilot = i % 10 !== 0; // every tenth player never acts and is played by the timer
      ctx.wallet.credit(u.playerId, 'deposit', 5000, 'adminCredit', 'soak');
      users.push(u);
    }
    const tables = ctx.lobby.tables.filter((t) => t.entryFee > 0 || t.tableType === 2);
    const boards = [];
    const startOne = () =>
      new Promise((resolve, reject) => {
        const table = tables[rng.int(0, tables.length - 1)];
        const humans = Math.min(table.tableType, rng.int(1, 2));
        const busy = new Set([...ctx.matches.all().filter((m) => !m.isOver()).flatMap((m) => m.humans().map((s) => s.playerId))]);
        for (const room of ctx.lobby.rooms.values()) for (const s of room.searchers) busy.add(s.playerId);
        const free = users.filter((u) => !busy.has(u.playerId));
        const picked = [];
        while (picked.length < humans && free.length) picked.push(free.splice(rng.int(0, free.length - 1), 1)[0]);
        const before = new Set(ctx.matches.byBoard.keys());
        for (const u of picked) {
          const r = ctx.lobby.join(u, table._id, '', '');
          if (r.error) return reject(new Error(r.error));
        }
        const deadline = Date.now() + 60_000;
        const poll = () => {
          const m = [...ctx.matches.byBoard.values()].find((x) => !before.has(x.boardId) && picked.some((u) => x.seatOf(u.playerId)));
          if (m && m.isOver()) return resolve(m);
          if (Date.now() > deadline) return reject(new Error(`match on ${table._id} did not end`));
          setTimeout(poll, 5);
        };
        poll();
      });
    let running = 0;
    let started = 0;
    await new Promise((resolve, reject) => {
      const pump = () => {
        while (running < CONCURRENT && started < MATCHES) {
          running++;
          started++;
          startOne()
            .then((m) => {
              boards.push(m);
              running--;
              if (boards.length === MATCHES) resolve();
              else pump();
            })
            .catch(reject);
        }
      };
      pump();
    });

    assert.equal(boards.length, MATCHES);
    assert.deepEqual(ctx.wallet.audit(), [], 'every balance equals the sum of its ledger lines and the ledger sums to zero');
    let skipsSeen = 0;
    for (const m of boards) {
      const ranks = m.results.map((r) => r.rank);
      assert.deepEqual(ranks, [...Array(m.seats.length).keys()].map((i) => i + 1), `${m.boardId} ranks`);
      assert.equal(ctx.wallet.balanceOf(`pot:${m.boardId}`), 0, `${m.boardId} pot is empty`);
      const paid = ctx.state.data.ledger.filter((e) => e.ref === m.boardId && (e.type === 'prize' || e.type === 'botPrize') && e.amount > 0);
      const expected = m.results.filter((r) => r.amount > 0).reduce((a, r) => a + Math.round(r.amount * 100), 0);
      assert.equal(paid.reduce((a, e) => a + e.amount, 0), expected, `${m.boardId} prizes paid as announced`);
      for (const s of m.seats) for (const d of s.tokens) assert.ok(d >= 0 && d <= 57, `${m.boardId} distances stay on the path`);
      const winner = m.seats.find((s) => s.rank === 1);
      if (!winner.left && m.seats.filter((s) => !s.left).length > 1 && m.humans().some((s) => !s.left)) {
        assert.ok(winner.tokens.filter((d) => d === 57).length >= m.gotiCount || m.seats.some((s) => s.left), `${m.boardId} winner finished`);
      }
      skipsSeen += m.seats.filter((s) => s.left && s.skips >= 3).length;
    }
    assert.ok(skipsSeen > 0, 'absent players were removed after three skips');
    assert.ok(!server.lines.some((l) => l.includes(' ERROR ')), 'no errors logged');
    for (const u of users) {
      const lines = ctx.wallet.entriesOf(u.playerId).reduce((a, e) => a + e.amount, 0);
      assert.equal(Math.round(ctx.wallet.balances(u.playerId).total * 100), lines, `${u.playerId} balance`);
    }
  } finally {
    await server.close();
  }
});
