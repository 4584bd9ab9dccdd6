'use strict';
// Publishes one MQTT 3.1.1 message (QoS 0) to the broker and disconnects.
const net = require('node:net');

function encodeLength(n) {
  const out = [];
  do {
    let b = n % 128;
    n = Math.floor(n / 128);
    if (n > 0) b |= 0x80;
    out.push(b);
  } while (n > 0);
  return Buffer.from(out);
}

function utf8(s) {
  const b = Buffer.from(s, 'utf8');
  const len = Buffer.alloc(2);
  len.writeUInt16BE(b.length);
  return Buffer.concat([len, b]);
}

function packet(type, body) {
  return Buffer.concat([Buffer.from([type]), encodeLength(body.length), body]);
}

function publish({ host, port, topic, payload, clientId = `qirova-devserver-${process.pid}`, timeoutMs = 3000 }) {
  return new Promise((resolve, reject) => {
    const sock = net.createConnection({ host, port });
    let done = false;
    const finish = (err) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      sock.destroy();
      if (err) reject(err);
      else resolve();
    };
    const timer = setTimeout(() => finish(new Error(`no answer from the MQTT broker at ${host}:${port}`)), timeoutMs);
    sock.on('error', (err) => finish(new Error(`MQTT broker ${host}:${port}: ${err.message}`)));
    sock.on('connect', () => {
      const vh = Buffer.concat([utf8('MQTT'), Buffer.from([4, 0x02, 0, 30])]);
      sock.write(packet(0x10, Buffer.concat([vh, utf8(clientId)])));
    });
    sock.once('data', (data) => {
      if (data[0] !== 0x20 || data[3] !== 0) return finish(new Error('MQTT broker refused the connection'));
      sock.write(packet(0x30, Buffer.concat([utf8(topic), Buffer.from(payload, 'utf8')])));
      sock.write(Buffer.from([0xe0, 0]), () => finish());
    });
  });
}

module.exports = { publish };
