// The same measurements as bench_net_client.cpp with the reference socket.io-client.
// Usage: node reference_client.js URL [COUNT]
"use strict";
const path = require("path");
const { io } = require(path.join(__dirname, "../../tests/sioserver/node_modules/socket.io-client"));

const url = new URL(process.argv[2]);
const count = Number(process.argv[3] || 10000);
const now = () => Number(process.hrtime.bigint()) / 1e6;

const start = now();
const socket = io(url.origin, { path: url.pathname, transports: ["websocket"], reconnection: false });

function sequential(i, t0, done) {
  if (i === count) return done(now() - t0);
  socket.emit("count", { n: i }, () => sequential(i + 1, t0, done));
}

socket.emit("count", { n: 0 }, () => {
  const firstAckMs = now() - start;
  sequential(0, now(), (sequentialMs) => {
    let answered = 0;
    const t0 = now();
    for (let i = 0; i < count; i++) {
      socket.emit("count", { n: i }, () => {
        if (++answered === count) {
          const burstMs = now() - t0;
          console.log(JSON.stringify({ client: "socket.io-client", count, firstAckMs: +firstAckMs.toFixed(2),
            sequentialMs: +sequentialMs.toFixed(1), burstMs: +burstMs.toFixed(1) }));
          socket.close();
          process.exit(0);
        }
      });
    }
  });
});
