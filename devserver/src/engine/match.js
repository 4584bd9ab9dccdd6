'use strict';
// One server-authoritative match: joining, the start countdown, turns with their timer,
// rolls, moves, captures, extra turns, auto-play with removal after three skips, finishing
// ranks and the end. It talks to the outside only through `hooks`.
const rules = require('./rules');
const { chooseMove } = require('./bot');

const COLORS = ['yellow', 'blue', 'red', 'green'];

const DEFAULT_TIMING = {
  joinWait: 6, // seconds the match waits for every human to send JoinGame
  countdown: 5, // "gameStartTimer" seconds
  turn: 30, // seconds per roll and per move
  botRoll: 1.0,
  botMove: 0.8,
  noMovePause: 1.0,
  stepTime: 0.2, // client animation per square
  settle: 0.3,
  linger: 60, // a finished match stays reachable for LeaveRoom and ReconnectGame
};

const MAX_SKIPS = 3;

class Match {
  constructor(opts) {
    this.boardId = opts.boardId;
    this.kind = opts.kind; // normal | private | computer | tournament
    this.nameSpace = opts.nameSpace;
    this.tableId = opts.tableId || '';
    this.tournamentId = opts.tournamentId || '';
    this.playerCount = opts.playerCount;
    this.gotiCount = opts.gotiCount || 4;
    this.entryFee = opts.entryFee || 0;
    this.prizes = opts.prizes || []; // [{ Rank, amount }]
    this.commission = opts.commission || 0;
    this.scheduler = opts.scheduler;
    this.rng = opts.rng;
    this.hooks = opts.hooks;
    this.timing = { ...DEFAULT_TIMING, ...(opts.timing || {}) };
    this.forcedDice = [];
    this.seats = opts.seats.map((s) => ({
      seatIndex: s.seatIndex,
      playerId: s.playerId,
      name: s.name,
      mobile: s.mobile || '',
      avatar: s.avatar || 0,
      profilePic: s.profilePic || '',
      color: s.color,
      colorIndex: COLORS.indexOf(s.color),
      uniqueId: s.uniqueId || '',
      isBot: !!s.isBot,
      autopilot: !!s.autopilot,
      cheat: !!s.cheat,
      tokens: [0, 0, 0, 0],
      inAtTurn: [0, 0, 0, 0],
      joined: !!s.isBot,
      skips: 0,
      rank: 0,
      left: false,
      leftOrder: 0,
    }));
    this.seats.sort((a, b) => a.seatIndex - b.seatIndex);
    this.phase = 'joining';
    this.turnSeat = -1;
    this.turnNumber = 0;
    this.rolled = false;
    this.dice = 0;
    this.movable = [];
    this.sixes = 0;
    this.nextRank = 1;
    this.leftCount = 0;
    this.deadline = 0;
    this.turnTimer = null;
    this.tickTimer = null;
    this.actionTimer = null;
    this.phaseTimer = null;
    this.lastKey = '';
    this.results = null;
    this.createdAt = Date.now();
  }

  // ---- lookups ---------------------------------------------------------------------------

  seatOf(playerId) {
    return this.seats.find((s) => s.playerId === playerId) || null;
  }

  humans() {
    return this.seats.filter((s) => !s.isBot);
  }

  activeSeats() {
    return this.seats.filter((s) => !s.left && !s.rank);
  }

  rulesView() {
    return this.seats.map((s) => ({ seatIndex: s.seatIndex, tokens: s.tokens, active: !s.left && !s.rank }));
  }

  isOver() {
    return this.phase === 'finished';
  }

  // ---- records sent to the client --------------------------------------------------------

  tokenItems(seat) {
    return seat.tokens.map((d, id) => {
      const sq = rules.ringSquare(seat.seatIndex, d);
      return {
        id,
        startPos: rules.startSquare(seat.seatIndex),
        currentPos: d === 0 ? -1 : sq >= 0 ? sq : rules.RING + (d - rules.LAST_RING_DISTANCE - 1),
        distance: d,
        inAtTurn: seat.inAtTurn[id],
      };
    });
  }

  playerInfoList() {
    const used = new Set(this.seats.map((s) => s.colorIndex));
    const spare = [0, 1, 2, 3].filter((c) => !used.has(c));
    const info = [];
    for (let i = 0; i < 4; i++) {
      const seat = this.seats.find((s) => s.seatIndex === i);
      if (seat && !seat.left) {
        info.push({
          username: seat.name,
          mobile: seat.mobile,
          id: seat.playerId,
          seatIndex: i,
          avatar: seat.avatar,
          profilePic: seat.profilePic,
          tokenColor: seat.color,
          colorIndex: seat.colorIndex,
          tokens: this.tokenItems(seat),
        });
      } else {
        const colorIndex = seat ? seat.colorIndex : spare.shift();
        info.push({
          username: '', mobile: '', id: '', seatIndex: i, avatar: 0, profilePic: '',
          tokenColor: COLORS[colorIndex] || '', colorIndex: colorIndex === undefined ? -1 : colorIndex, tokens: [],
        });
      }
    }
    return {
      boardId: this.boardId,
      playerInfo: info,
      gamePlayercounts: `${this.playerCount} Players`,
      gamePlaySelectedGoti: `${this.gotiCount} Goti`,
      winnerPrizeData: this.prizes.map((p) => ({ Rank: p.Rank, amount: p.amount })),
    };
  }

  turnTimerData() {
    const seat = this.seats.find((s) => s.seatIndex === this.turnSeat);
    const left = Math.max(0, this.deadline - Date.now()) / 1000;
    return {
      playerId: seat ? seat.playerId : '',
      boardId: this.boardId,
      timer: Math.round(left * 100) / 100,
      maxTimer: this.scheduler.ms(this.timing.turn) / 1000,
      diceRolled: this.rolled,
      turnPlayerData: { diceValue: this.rolled ? this.dice : 0, tokens: seat ? this.tokenItems(seat) : [] },
    };
  }

  winnerRecord(seat) {
    const prize = this.prizeFor(seat);
    return {
      playerId: seat.playerId,
      playerName: seat.name,
      mobile: seat.mobile,
      amount: prize,
      rank: seat.rank,
      winnerSeatIndex: seat.seatIndex,
      commission: Math.round(this.commission),
    };
  }

  prizeFor(seat) {
    if (seat.left || !seat.rank) return 0;
    const p = this.prizes.find((x) => x.Rank === seat.rank);
    return p ? p.amount : 0;
  }

  roomRecord(playerId) {
    const seat = this.seatOf(playerId);
    return {
      gameStarted: true,
      selectedGoti: seat ? seat.color : '',
      playerCount: this.playerCount,
      tableId: this.tableId,
      boardId: this.boardId,
      tournamentId: this.tournamentId,
      uniqueId: seat ? seat.uniqueId : '',
      nameSpace: this.nameSpace,
    };
  }

  // ---- sending ---------------------------------------------------------------------------

  broadcast(event, payload) {
    for (const s of this.seats) if (!s.isBot && !s.left) this.hooks.send(s.playerId, event, payload);
  }

  // ---- life cycle ------------------------------------------------------------------------

  begin() {
    this.broadcast('playerInfoList', this.playerInfoList());
    if (this.humans().every((s) => s.joined)) this.startCountdown();
    else this.phaseTimer = this.scheduler.after(this.timing.joinWait, () => this.startCountdown());
  }

  join(playerId) {
    const seat = this.seatOf(playerId);
    if (!seat) return { ok: false, message: 'You are not part of this game' };
    if (seat.left) return { ok: false, message: 'You have left this game' };
    if (this.phase === 'finished') return { ok: false, message: 'This game is over' };
    seat.joined = true;
    if (this.phase === 'joining') {
      this.broadcast('playerInfoList', this.playerInfoList());
      if (this.humans().every((s) => s.joined || s.left)) this.startCountdown();
    } else {
      this.sync(playerId);
    }
    return { ok: true };
  }

  // Brings one returning player to the exact state of the board.
  sync(playerId) {
    const send = (e, p) => this.hooks.send(playerId, e, p);
    send('playerInfoList', this.playerInfoList());
    if (this.phase === 'playing') {
      send('GameStarted', { boardId: this.boardId });
      for (const s of this.seats) if (s.rank) send('PlayerGameWin', { winners: this.winnerRecord(s), boardId: this.boardId });
      send('OnTurnTimer', this.turnTimerData());
      const seat = this.seats.find((s) => s.seatIndex === this.turnSeat);
      if (this.rolled && seat) send('rollDiceDetails', this.diceDetails(seat));
    }
  }

  startCountdown() {
    if (this.phase !== 'joining') return;
    this.scheduler.cancel(this.phaseTimer);
    this.phase = 'countdown';
    // counted in the real seconds the players wait, whatever the timer scale
    this.phaseTimer = this.scheduler.countdown(this.timing.countdown, (t) => {
      if (this.phase !== 'countdown') return;
      this.broadcast('gameStartTimer', {
        timer: t,
        message: t > 0 ? `Game will start in ${t} seconds` : 'Game is starting',
        playerId: '',
        boardId: this.boardId,
      });
      if (t <= 0) this.startPlay();
    });
  }

  startPlay() {
    this.phase = 'playing';
    this.broadcast('GameStarted', { boardId: this.boardId, message: 'Game started' });
    const active = this.activeSeats();
    if (this.checkEnd()) return;
    const first = active[this.rng.int(0, active.length - 1)];
    this.beginTurn(first.seatIndex);
  }

  beginTurn(seatIndex) {
    if (this.phase !== 'playing') return;
    this.turnSeat = seatIndex;
    this.turnNumber += 1;
    this.rolled = false;
    this.dice = 0;
    this.movable = [];
    this.armTurnTimer();
    const seat = this.currentSeat();
    if (seat.isBot || seat.autopilot) {
      this.actionTimer = this.scheduler.after(this.timing.botRoll, () => this.roll(seat.playerId, '', true));
    }
  }

  currentSeat() {
    return this.seats.find((s) => s.seatIndex === this.turnSeat) || null;
  }

  armTurnTimer() {
    this.scheduler.cancel(this.turnTimer);
    this.scheduler.cancel(this.tickTimer);
    this.deadline = Date.now() + this.scheduler.ms(this.timing.turn);
    this.broadcast('OnTurnTimer', this.turnTimerData());
    this.turnTimer = this.scheduler.after(this.timing.turn, () => this.onTimeout());
    // timer and maxTimer are real seconds, so the ticks come once a real second too
    this.tickTimer = this.scheduler.everyRealSecond(() => {
      if (this.phase === 'playing') this.broadcast('OnTurnTimer', this.turnTimerData());
    });
  }

  stopTurnTimers() {
    this.scheduler.cancel(this.turnTimer);
    this.scheduler.cancel(this.tickTimer);
    this.scheduler.cancel(this.actionTimer);
    this.turnTimer = this.tickTimer = this.actionTimer = null;
  }

  nextDie(seat, requested) {
    if (seat.cheat && /^[1-6]$/.test(String(requested).trim())) return parseInt(requested, 10);
    if (this.forcedDice.length) return this.forcedDice.shift();
    const shared = this.hooks.takeForcedDie && this.hooks.takeForcedDie();
    if (shared) return shared;
    return this.rng.die();
  }

  diceDetails(seat) {
    return {
      readyToMove: this.movable.map((id) => ({ id, distance: seat.tokens[id] })),
      boardId: this.boardId,
      playerId: seat.playerId,
      diceValue: this.dice,
      isRoll: true,
    };
  }

  // ---- actions ---------------------------------------------------------------------------

  roll(playerId, requested = '', byServer = false, diceKey = '') {
    if (this.phase !== 'playing') return { ok: false, message: 'The game is not running' };
    const seat = this.currentSeat();
    if (!seat || seat.playerId !== playerId) return { ok: false, message: 'It is not your turn' };
    if (this.rolled) return { ok: false, message: 'Dice already rolled' };
    if (!byServer) this.scheduler.cancel(this.actionTimer);
    this.rolled = true;
    this.dice = this.nextDie(seat, requested);
    this.sixes = this.dice === 6 ? this.sixes + 1 : 0;
    const thirdSix = this.sixes >= 3;
    this.movable = thirdSix ? [] : rules.legalMoves(seat.tokens, this.dice);
    // Echo the roller's key so the chat relay and this broadcast start the die only once.
    this.lastKey = diceKey || String(Math.floor(Date.now() / 1000));
    this.broadcast('rollingDice', { playerId, boardId: this.boardId, diceKey: this.lastKey });
    this.broadcast('rollDiceDetails', this.diceDetails(seat));
    if (this.movable.length === 0) {
      this.stopTurnTimers();
      this.broadcast('OnTurnTimer', { ...this.turnTimerData(), timer: 0 });
      this.actionTimer = this.scheduler.after(this.timing.noMovePause, () => this.passTurn());
      return { ok: true, dice: this.dice, movable: [] };
    }
    this.armTurnTimer();
    if (seat.isBot || seat.autopilot) {
      this.actionTimer = this.scheduler.after(this.timing.botMove, () => {
        this.move(playerId, chooseMove(this.rulesView(), seat.seatIndex, this.dice), true);
      });
    }
    return { ok: true, dice: this.dice, movable: this.movable.slice() };
  }

  move(playerId, tokenId, byServer = false) {
    if (this.phase !== 'playing') return { ok: false, message: 'The game is not running' };
    const seat = this.currentSeat();
    if (!seat || seat.playerId !== playerId) return { ok: false, message: 'It is not your turn' };
    if (!this.rolled) return { ok: false, message: 'Roll the dice first' };
    if (!this.movable.includes(tokenId)) return { ok: false, message: 'This pawn cannot move' };
    if (!byServer) this.scheduler.cancel(this.actionTimer);
    this.stopTurnTimers();
    const plan = rules.planMove(this.rulesView(), seat.seatIndex, tokenId, this.dice);
    rules.applyMove(this.rulesView(), plan);
    if (plan.from === 0) seat.inAtTurn[tokenId] = this.turnNumber;
    this.movable = [];
    this.broadcast('playerActionDetails', {
      tokenId, currentDistance: plan.from, stepsToMove: this.dice, boardId: this.boardId, playerId,
    });
    let walkBack = 0;
    for (const c of plan.captures) {
      const victim = this.seats.find((s) => s.seatIndex === c.seatIndex);
      victim.inAtTurn[c.tokenId] = 0;
      walkBack = Math.max(walkBack, c.distance);
      this.broadcast('PlayerKill', {
        attacker: { playerId, tokenId, currentDistance: plan.to },
        killedPlayer: { playerId: victim.playerId, tokenId: c.tokenId, currentDistance: c.distance },
        boardId: this.boardId,
      });
    }
    if (plan.reachedHome) this.broadcast('EndOfJourney', { playerId, boardId: this.boardId, diceKey: '' });
    let finished = false;
    if (rules.homeCount(seat.tokens) >= this.gotiCount && !seat.rank) {
      seat.rank = this.nextRank++;
      finished = true;
      this.broadcast('PlayerGameWin', { winners: this.winnerRecord(seat), boardId: this.boardId });
    }
    const steps = plan.from === 0 ? 1 : this.dice;
    const pause = Math.min(4, this.timing.settle + this.timing.stepTime * (steps + walkBack * 0.5));
    const keep = plan.extraTurn && !finished;
    this.actionTimer = this.scheduler.after(pause, () => {
      if (this.checkEnd()) return;
      if (keep) {
        this.broadcast('KeepCurrentPlayer', { playerId, boardId: this.boardId, diceKey: '' });
        this.beginTurn(seat.seatIndex);
      } else {
        this.passTurn();
      }
    });
    return { ok: true, plan };
  }

  passTurn() {
    if (this.phase !== 'playing') return;
    this.sixes = 0;
    if (this.checkEnd()) return;
    const order = this.seats.map((s) => s.seatIndex);
    const at = order.indexOf(this.turnSeat);
    for (let k = 1; k <= order.length; k++) {
      const seat = this.seats[(at + k) % order.length];
      if (!seat.left && !seat.rank) {
        this.beginTurn(seat.seatIndex);
        return;
      }
    }
  }

  // The player on turn did not act in time: the server plays for them.
  onTimeout() {
    if (this.phase !== 'playing') return;
    const seat = this.currentSeat();
    if (!seat) return;
    this.stopTurnTimers();
    seat.skips += 1;
    this.broadcast('skipMove', { playerId: seat.playerId, boardId: this.boardId, diceKey: '' });
    if (seat.skips >= MAX_SKIPS && !seat.isBot) {
      this.removeSeat(seat, 'skipped three turns');
      return;
    }
    if (!this.rolled) {
      const r = this.roll(seat.playerId, '', true);
      if (!r.ok || r.movable.length === 0) return;
    }
    this.stopTurnTimers();
    this.move(seat.playerId, chooseMove(this.rulesView(), seat.seatIndex, this.dice), true);
  }

  leave(playerId) {
    const seat = this.seatOf(playerId);
    if (!seat) return { ok: false, message: 'You are not part of this game' };
    if (seat.left || this.phase === 'finished') return { ok: true };
    this.removeSeat(seat, 'left the game');
    return { ok: true };
  }

  removeSeat(seat, why) {
    const wasTurn = this.phase === 'playing' && this.turnSeat === seat.seatIndex;
    this.broadcast('PlayerLeft', { playerId: seat.playerId, boardId: this.boardId, message: `${seat.name} ${why}` });
    seat.left = true;
    seat.leftOrder = ++this.leftCount;
    seat.tokens = [0, 0, 0, 0];
    this.hooks.onLeave && this.hooks.onLeave(this, seat);
    if (this.phase === 'joining' && this.humans().every((s) => s.joined || s.left)) this.startCountdown();
    if (this.phase !== 'playing') {
      if (this.phase === 'countdown' || this.phase === 'joining') this.checkEnd();
      return;
    }
    if (this.checkEnd()) return;
    if (wasTurn) {
      this.stopTurnTimers();
      this.passTurn();
    }
  }

  // ---- the end ---------------------------------------------------------------------------

  checkEnd() {
    if (this.phase === 'finished') return true;
    const active = this.activeSeats();
    const humansActive = active.some((s) => !s.isBot);
    const prizeRanks = this.prizes.length;
    const prizesDecided = prizeRanks > 0 && this.nextRank > prizeRanks;
    if (active.length > 1 && humansActive && !prizesDecided) return false;
    this.finish();
    return true;
  }

  finish() {
    this.stopTurnTimers();
    this.scheduler.cancel(this.phaseTimer);
    this.phase = 'finished';
    const progress = (s) => s.tokens.reduce((a, b) => a + b, 0);
    const rest = this.seats
      .filter((s) => !s.rank && !s.left)
      .sort((a, b) => rules.homeCount(b.tokens) - rules.homeCount(a.tokens) || progress(b) - progress(a) || a.seatIndex - b.seatIndex);
    const late = [];
    for (const s of rest) {
      s.rank = this.nextRank++;
      late.push(s);
    }
    // Only a lone survivor is declared a finisher; the others are ranked by progress quietly.
    if (late.length === 1 && this.activeSeats().length === 0) {
      this.broadcast('PlayerGameWin', { winners: this.winnerRecord(late[0]), boardId: this.boardId });
    }
    const gone = this.seats.filter((s) => s.left).sort((a, b) => b.leftOrder - a.leftOrder);
    for (const s of gone) s.rank = this.nextRank++;
    const ordered = this.seats.slice().sort((a, b) => a.rank - b.rank);
    this.results = ordered.map((s) => ({ ...this.winnerRecord(s), left: s.left, isBot: s.isBot }));
    if (this.hooks.onFinish) this.hooks.onFinish(this, this.results);
    const winners = this.results.map(({ left, isBot, ...w }) => w);
    if (this.kind === 'computer' || this.kind === 'tournament') {
      this.broadcastFinal('GameFinishedBots', { winners, boardId: this.boardId, isTournament: this.kind === 'tournament' });
    } else {
      this.broadcastFinal('GameFinished', { winners: winners[0], boardId: this.boardId });
    }
    this.phaseTimer = this.scheduler.after(this.timing.linger, () => this.hooks.onDispose && this.hooks.onDispose(this));
  }

  broadcastFinal(event, payload) {
    for (const s of this.seats) if (!s.isBot && !s.left) this.hooks.send(s.playerId, event, payload);
  }

  dispose() {
    this.stopTurnTimers();
    this.scheduler.cancel(this.phaseTimer);
    this.phase = 'finished';
  }
}

module.exports = { Match, COLORS, DEFAULT_TIMING, MAX_SKIPS };
