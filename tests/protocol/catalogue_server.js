#!/usr/bin/env node
// socket.io server for the request catalogue and session tests. It answers every request with what
// it received: the raw JSON of the packet as it came off the wire, and the request token decrypted
// with Node's own crypto.
//
// Usage: node catalogue_server.js --key K --iv V [--reattach "fail:msg,fail:msg,success"]
// Needs NODE_PATH to reach the socket.io package. Prints "listening <port>"; commands on stdin:
//   restart <ms>   drop every connection, stop listening, listen again on the same port <ms> later
//   quit
// The server exits when stdin closes.
"use strict";

const crypto = require("crypto");
const http = require("http");
const readline = require("readline");
const { Server } = require("socket.io");

const opts = { key: "", iv: "", reattach: [] };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  const next = () => process.argv[++i];
  if (a === "--key") opts.key = next();
  else if (a === "--iv") opts.iv = next();
  else if (a === "--reattach") opts.reattach = next().split(",").filter((s) => s);
  else throw new Error("unknown argument " + a);
}

function decryptToken(token) {
  try {
    const decipher = crypto.createDecipheriv(
      "aes-256-cbc",
      Buffer.from(opts.key, "ascii"),
      Buffer.from(opts.iv, "ascii")
    );
    const plain = decipher.update(token, "base64", "utf8") + decipher.final("utf8");
    return { plain, value: JSON.parse(plain) };
  } catch (e) {
    return { error: String(e && e.message) };
  }
}

// The JSON array text of a socket.io EVENT frame: 2[/nsp,][id][...]
function frameJson(data) {
  if (typeof data !== "string" || data[0] !== "2") return null;
  const start = data.indexOf("[");
  return start < 0 ? null : data.slice(start);
}

const received = []; // every request, in arrival order, across restarts
const httpServer = http.createServer();
const rawSockets = new Set();
httpServer.on("connection", (s) => {
  rawSockets.add(s);
  s.on("close", () => rawSockets.delete(s));
});
const io = new Server(httpServer, { transports: ["websocket"], pingInterval: 2000, pingTimeout: 2000 });

// Raw frames waiting for their handler, per namespace and event, in order.
const pendingRaw = new Map();
io.engine.on("connection", (conn) => {
  conn.on("packet", (packet) => {
    if (packet.type !== "message") return;
    const text = frameJson(packet.data);
    if (!text) return;
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch (e) {
      return;
    }
    const nsp = packet.data[1] === "/" ? packet.data.slice(1, packet.data.indexOf(",")) : "/";
    const key = conn.id + " " + nsp + " " + parsed[0];
    if (!pendingRaw.has(key)) pendingRaw.set(key, []);
    pendingRaw.get(key).push(text);
  });
});

function onConnection(socket) {
  socket.onAny((event, ...args) => {
    const ack = typeof args[args.length - 1] === "function" ? args.pop() : null;
    const key = socket.conn.id + " " + socket.nsp.name + " " + event;
    const queue = pendingRaw.get(key) || [];
    const raw = queue.shift() || null;
    if (event === "received") {
      if (ack) ack(received);
      return;
    }
    const arg = args[0];
    const entry = {
      event,
      nsp: socket.nsp.name,
      raw,
      now: Math.floor(Date.now() / 1000),
      token: arg && typeof arg.authToken === "string" ? decryptToken(arg.authToken) : null,
    };
    received.push(entry);
    if (!ack) return;
    if (event === "ReconnectPlayer") {
      const next = opts.reattach.shift() || "success";
      const [status, ...rest] = next.split(":");
      ack({ status, message: rest.join(":"), result: "", received: entry });
      return;
    }
    ack({ status: "success", message: "", result: entry });
  });
}

io.on("connection", onConnection);
io.of(/^\/.+$/).on("connection", onConnection);

let port = 0;
function listen(p, cb) {
  httpServer.listen(p, "127.0.0.1", () => cb(httpServer.address().port));
}
listen(0, (p) => {
  port = p;
  console.log("listening " + port);
});

const rl = readline.createInterface({ input: process.stdin });
rl.on("line", (line) => {
  const [cmd, arg] = line.trim().split(/\s+/);
  if (cmd === "restart") {
    httpServer.close();
    for (const c of Object.values(io.engine.clients)) c.close();
    for (const s of rawSockets) s.destroy();
    rawSockets.clear();
    console.log("ok restart");
    setTimeout(() => listen(port, () => console.log("relistening")), Number(arg || 0));
  } else if (cmd === "quit") {
    process.exit(0);
  } else if (cmd) {
    console.log("error unknown command " + cmd);
  }
});
rl.on("close", () => process.exit(0));
