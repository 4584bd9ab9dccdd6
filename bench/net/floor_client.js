// The server's own share of the back-to-back case: the 10,000 requests pre-encoded as masked
// WebSocket frames and written in one go, the acknowledgements counted by walking the frame
// headers, with no socket.io client logic at all. No client can be faster than this.
// Usage: node floor_client.js URL [COUNT]
"use strict";
const net = require("net");
const crypto = require("crypto");

const url = new URL(process.argv[2]);
const count = Number(process.argv[3] || 10000);
const now = () => Number(process.hrtime.bigint()) / 1e6;

function frame(text) {
  const payload = Buffer.from(text);
  const n = payload.length;
  const head = n < 126 ? Buffer.from([0x81, 0x80 | n]) : Buffer.from([0x81, 0x80 | 126, n >> 8, n & 0xff]);
  const mask = crypto.randomBytes(4);
  for (let i = 0; i < n; i++) payload[i] ^= mask[i & 3];
  return Buffer.concat([head, mask, payload]);
}

const sock = net.connect(Number(url.port), url.hostname, () => {
  sock.setNoDelay(true);
  sock.write(`GET ${url.pathname}?EIO=4&transport=websocket HTTP/1.1\r\nHost: ${url.host}\r\n` +
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
    "Sec-WebSocket-Version: 13\r\n\r\n");
});

let buffer = Buffer.alloc(0), upgraded = false, joined = false, answered = 0, t0 = 0;
sock.on("data", (chunk) => {
  buffer = Buffer.concat([buffer, chunk]);
  if (!upgraded) {
    const end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    upgraded = true;
    buffer = buffer.subarray(end + 4);
  }
  let off = 0;
  while (buffer.length - off >= 2) {
    let len = buffer[off + 1] & 0x7f, head = 2;
    if (len === 126) { if (buffer.length - off < 4) break; len = buffer.readUInt16BE(off + 2); head = 4; }
    else if (len === 127) { if (buffer.length - off < 10) break; len = Number(buffer.readBigUInt64BE(off + 2)); head = 10; }
    if (buffer.length - off < head + len) break;
    const p = buffer.subarray(off + head, off + head + len);
    off += head + len;
    if (p[0] === 0x30 && !joined) { sock.write(frame("40")); joined = true; continue; }  // engine open
    if (p[0] === 0x32) { sock.write(frame("3")); continue; }                                // ping
    if (p[0] === 0x34 && p[1] === 0x30 && t0 === 0) {                                       // namespace joined
      const frames = [];
      for (let i = 0; i < count; i++) frames.push(frame(`42${i}["count",{"n":${i}}]`));
      const chunk = Number(process.argv[4] || count);  // frames per write
      const writes = [];
      for (let i = 0; i < count; i += chunk) writes.push(Buffer.concat(frames.slice(i, i + chunk)));
      t0 = now();
      for (const w of writes) sock.write(w);
      continue;
    }
    if (p[0] === 0x34 && p[1] === 0x33 && ++answered === count) {
      console.log(JSON.stringify({ client: "floor", count, burstMs: +(now() - t0).toFixed(1) }));
      sock.destroy();
      process.exit(0);
    }
  }
  buffer = buffer.subarray(off);
});
