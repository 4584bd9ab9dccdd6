'use strict';
// Builds the whole server: state, services, the socket.io namespaces and the HTTP routes.
const http = require('node:http');
const crypto = require('node:crypto');
const { EventEmitter } = require('node:events');
const { Server } = require('socket.io');

const { createLogger } = require('./util/log');
const { Rng } = require('./util/rng');
const { Scheduler } = require('./util/scheduler');
const { Store } = require('./store/state');
const { Registry, GAME_NAMESPACES } = require('./protocol/registry');
const { Presence } = require('./session/presence');
const { Ops } = require('./session/ops');
const { Accounts } = require('./accounts/accounts');
const { Wallet } = require('./wallet/wallet');
const { Payments } = require('./wallet/payments');
const { Content } = require('./content/content');
const { Stats } = require('./standings/stats');
const { MatchRegistry } = require('./engine/registry');
const { Lobby } = require('./lobby/lobby');
const { PrivateRooms } = require('./rooms/private');
const { ComputerGames } = require('./rooms/computer');
const { Tournaments } = require('./tournaments/tournaments');
const { Control } = require('./control/control');
const { Oidc } = require('./identity/oidc');
const { createRouter } = require('./http/router');

const HANDLER_MODULES = [
  require('./accounts/handlers'),
  require('./session/handlers'),
  require('./lobby/handlers'),
  require('./engine/handlers'),
  require('./social/handlers'),
  require('./wallet/handlers'),
  require('./standings/handlers'),
  require('./content/handlers'),
  require('./rooms/handlers'),
  require('./tournaments/handlers'),
];

function buildContext({ settings, log, timing }) {
  const seedSetting = settings.devserver.seed;
  const seed = seedSetting ? seedSetting >>> 0 : crypto.randomInt(1, 2 ** 31);
  const ctx = { settings, log, timing: timing || {}, events: new EventEmitter(), port: 0 };
  ctx.events.setMaxListeners(50);
  ctx.seed = seed;
  ctx.origin = () => `http://127.0.0.1:${ctx.port}`;
  ctx.scheduler = new Scheduler(settings.devserver.timerScale);
  ctx.rng = new Rng(seed);
  ctx.state = new Store({ file: settings.devserver.stateFile, log, scheduler: ctx.scheduler });
  ctx.state.load();
  ctx.presence = new Presence(ctx);
  ctx.ops = new Ops(ctx);
  ctx.wallet = new Wallet(ctx);
  const refunded = ctx.wallet.refundOpenPots();
  if (refunded) log.info(`refunded ${refunded / 100} of entry fees left in unfinished games`);
  ctx.accounts = new Accounts(ctx);
  ctx.payments = new Payments(ctx);
  ctx.content = new Content(ctx);
  ctx.content.generate();
  ctx.content.restorePictures();
  ctx.stats = new Stats(ctx);
  ctx.matches = new MatchRegistry(ctx);
  ctx.lobby = new Lobby(ctx);
  ctx.rooms = new PrivateRooms(ctx);
  ctx.computer = new ComputerGames(ctx);
  ctx.tournaments = new Tournaments(ctx);
  ctx.control = new Control(ctx);
  ctx.oidc = new Oidc(ctx);
  ctx.registry = new Registry(ctx);
  for (const m of HANDLER_MODULES) m.register(ctx.registry, ctx);
  return ctx;
}

async function startServer({ settings, port = 0, host = '127.0.0.1', quiet = false, timing = null, logSink = null }) {
  const log = createLogger({ quiet, sink: logSink });
  const ctx = buildContext({ settings, log, timing });
  const httpServer = http.createServer(createRouter(ctx));
  const io = new Server(httpServer, {
    transports: ['websocket', 'polling'],
    maxHttpBufferSize: 4e6,
    serveClient: false,
    cors: { origin: false },
  });
  ctx.io = io;
  ctx.presence.attachIo(io);
  const namespaces = new Set(['/', ...GAME_NAMESPACES, ...ctx.registry.namespaces()]);
  for (const nsp of namespaces) {
    io.of(nsp).on('connection', (socket) => {
      ctx.presence.onConnect(socket);
      ctx.registry.attach(socket, nsp);
      socket.on('error', (err) => log.warn(`socket ${socket.id} on ${nsp}: ${err.message}`));
    });
  }
  await new Promise((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(port, host, resolve);
  });
  ctx.port = httpServer.address().port;
  ctx.tournaments.start();
  log.info(`Qirova development server on http://${host}:${ctx.port} (seed ${ctx.seed}, timer scale ${ctx.scheduler.scale}); loopback only, not for production`);
  let closed = false;
  const close = async () => {
    if (closed) return;
    closed = true;
    ctx.tournaments.stop();
    for (const m of ctx.matches.all()) m.dispose();
    ctx.scheduler.cancelAll();
    ctx.state.flush();
    await new Promise((resolve) => io.close(() => resolve()));
    await new Promise((resolve) => httpServer.close(() => resolve()));
  };
  return { ctx, port: ctx.port, url: ctx.origin(), close };
}

module.exports = { startServer, buildContext };
