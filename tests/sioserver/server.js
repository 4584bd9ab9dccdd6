#!/usr/bin/env node
// Scripted socket.io server for the C++ protocol tests and the net benchmark.
//
// Usage: node server.js [--port N] [--tls-cert FILE --tls-key FILE] [--ping-interval MS]
//                       [--ping-timeout MS] [--refuse /nsp]... [--proxy]
// Prints "listening <port>" once ready. Reads commands on stdin, one per line, and answers
// each with "ok <command>" when done:
//   restart <ms>  drop every connection and stop listening (then "ok"); listen again on the same
//                 port <ms> later
//   kick          drop every connection, keep listening
//   freeze/thaw   (with --proxy) stop/resume forwarding bytes, as a dead network would
//   quit
// The server exits when stdin closes, so a crashed test leaves no process behind.
"use strict";

const fs = require("fs");
const http = require("http");
const https = require("https");
const net = require("net");
const readline = require("readline");
const { Server } = require("socket.io");

function parseArgs(argv) {
  const opts = { port: 0, pingInterval: 25000, pingTimeout: 20000, refuse: new Set(), proxy: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => argv[++i];
    if (a === "--port") opts.port = Number(next());
    else if (a === "--tls-cert") opts.cert = next();
    else if (a === "--tls-key") opts.key = next();
    else if (a === "--ping-interval") opts.pingInterval = Number(next());
    else if (a === "--ping-timeout") opts.pingTimeout = Number(next());
    else if (a === "--refuse") opts.refuse.add(next());
    else if (a === "--proxy") opts.proxy = true;
    else throw new Error("unknown argument " + a);
  }
  return opts;
}

const opts = parseArgs(process.argv.slice(2));
const host = "127.0.0.1";

const httpServer = opts.cert
  ? https.createServer({ cert: fs.readFileSync(opts.cert), key: fs.readFileSync(opts.key) })
  : http.createServer();
const rawSockets = new Set();
httpServer.on("connection", (s) => {
  rawSockets.add(s);
  s.on("close", () => rawSockets.delete(s));
});

const io = new Server(httpServer, {
  pingInterval: opts.pingInterval,
  pingTimeout: opts.pingTimeout,
  maxHttpBufferSize: 64 * 1024 * 1024,
  transports: ["websocket"],
});

function typeOf(v) {
  if (v === null) return "null";
  if (Array.isArray(v)) return "array";
  if (typeof v === "number") return Number.isInteger(v) ? "integer" : "float";
  return typeof v;
}

function refuseMiddleware(socket, next) {
  if (opts.refuse.has(socket.nsp.name)) next(new Error("refused by test"));
  else next();
}

function onConnection(socket) {
  const history = [];
  socket.emit("welcome", { nsp: socket.nsp.name });
  socket.onAny((event, ...args) => {
    const ack = typeof args[args.length - 1] === "function" ? args.pop() : null;
    history.push({ event, json: JSON.stringify(args) });
    if (!ack) return;
    const arg = args[0];
    switch (event) {
      case "echo":
        ack(...args);
        break;
      case "describe":
        ack({
          nsp: socket.nsp.name,
          event,
          json: JSON.stringify(arg),
          types: arg && typeof arg === "object" ? Object.values(arg).map(typeOf) : [typeOf(arg)],
        });
        break;
      case "history":
        ack(history.slice(0, -1));
        break;
      case "nullack":
        ack(null);
        break;
      case "emptyack":
        ack();
        break;
      case "multi":
        ack(1, "two", { three: 3 });
        break;
      case "noack":
        break;
      case "delayack":
        setTimeout(() => ack(arg), arg.ms);
        break;
      case "push":
        socket.emit(arg.event, arg.payload);
        ack("pushed");
        break;
      case "big":
        socket.emit("big", "x".repeat(arg.bytes));
        ack("sent");
        break;
      case "inject": {
        // Raw frames straight onto the WebSocket, bypassing both encoders.
        const ws = socket.conn.transport.socket;
        for (const f of arg.frames || []) ws.send(f);
        for (const b of arg.binary || []) ws.send(Buffer.from(b, "utf8"));
        ack("injected");
        break;
      }
      case "disconnectMe":
        ack("bye");
        setImmediate(() => socket.disconnect());
        break;
      case "count":
        ack({ n: arg && arg.n });
        break;
      default:
        ack({ ok: true, event });
    }
  });
}

io.use(refuseMiddleware);
io.on("connection", onConnection);
const dynamic = io.of(/^\/.+$/);
dynamic.use(refuseMiddleware);
dynamic.on("connection", onConnection);

function dropAll() {
  for (const c of Object.values(io.engine.clients)) c.close();
  for (const s of rawSockets) s.destroy();
  rawSockets.clear();
}

// A proxy in front of the server: freezing it turns the link into a black hole.
let frozen = false;
let publicPort = 0;
let innerPort = 0;
const proxyPairs = new Set();

function startProxy(port, cb) {
  const proxy = net.createServer((down) => {
    const up = net.connect(innerPort, host);
    const pair = { down, up };
    proxyPairs.add(pair);
    down.setNoDelay(true);
    up.setNoDelay(true);
    down.on("data", (d) => {
      if (!frozen) up.write(d);
    });
    up.on("data", (d) => {
      if (!frozen) down.write(d);
    });
    const end = () => {
      proxyPairs.delete(pair);
      if (frozen) return;  // a dead network does not report anything either
      down.destroy();
      up.destroy();
    };
    down.on("close", () => {
      proxyPairs.delete(pair);
      up.destroy();
    });
    up.on("close", end);
    down.on("error", () => {});
    up.on("error", () => {});
  });
  proxy.listen(port, host, () => cb(proxy.address().port));
}

function listen(port, cb) {
  httpServer.listen(port, host, () => cb(httpServer.address().port));
}

if (opts.proxy) {
  listen(0, (p) => {
    innerPort = p;
    startProxy(opts.port, (pp) => {
      publicPort = pp;
      console.log("listening " + publicPort);
    });
  });
} else {
  listen(opts.port, (p) => {
    publicPort = p;
    console.log("listening " + publicPort);
  });
}

const rl = readline.createInterface({ input: process.stdin });
rl.on("line", (line) => {
  const [cmd, arg] = line.trim().split(/\s+/);
  const ok = () => console.log("ok " + cmd);
  if (cmd === "restart") {
    const port = opts.proxy ? innerPort : publicPort;
    httpServer.close();
    dropAll();
    ok();
    setTimeout(() => listen(port, () => console.log("relistening")), Number(arg || 0));
  } else if (cmd === "kick") {
    dropAll();
    ok();
  } else if (cmd === "freeze") {
    frozen = true;
    ok();
  } else if (cmd === "thaw") {
    frozen = false;
    for (const { down, up } of proxyPairs) {
      down.destroy();
      up.destroy();
    }
    proxyPairs.clear();
    ok();
  } else if (cmd === "quit") {
    process.exit(0);
  } else if (cmd) {
    console.log("error unknown command " + cmd);
  }
});
rl.on("close", () => process.exit(0));
