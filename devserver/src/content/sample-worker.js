'use strict';
// Draws the sample pictures off the server's event loop: a promotional picture takes a few hundred
// milliseconds, which would otherwise hold up every socket answer of a player signing in.
const { parentPort, Worker } = require('node:worker_threads');

if (parentPort) {
  const { avatarPng, bannerPng, promoPng } = require('./art');
  const draw = ({ kind, index }) => {
    if (kind === 'avatar') return avatarPng(index);
    if (kind === 'banner') return bannerPng(index);
    return promoPng(index);
  };
  parentPort.on('message', ({ id, job }) => {
    const started = process.hrtime.bigint();
    try {
      const png = draw(job);
      const ms = Math.round(Number(process.hrtime.bigint() - started) / 1e6);
      parentPort.postMessage({ id, png, ms }, [png.buffer]);
    } catch (err) {
      parentPort.postMessage({ id, error: err.stack || err.message });
    }
  });
} else {
  // One drawing thread per process, started on the first request and not keeping the process alive.
  let worker = null;
  let nextId = 1;
  const waiting = new Map();

  const start = () => {
    worker = new Worker(__filename);
    worker.unref();
    worker.on('message', ({ id, png, ms, error }) => {
      const pending = waiting.get(id);
      waiting.delete(id);
      if (waiting.size === 0) worker.unref();
      if (!pending) return;
      if (error) pending.reject(new Error(error));
      else pending.resolve({ png: Buffer.from(png.buffer, png.byteOffset, png.byteLength), ms });
    });
    worker.on('error', (err) => {
      for (const pending of waiting.values()) pending.reject(err);
      waiting.clear();
      worker = null;
    });
  };

  // Resolves to { png, ms } for a job { kind: 'avatar' | 'banner' | 'promo', index }.
  module.exports.drawSample = (job) => {
    if (!worker) start();
    const id = nextId++;
    worker.ref();
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      worker.postMessage({ id, job });
    });
  };
}
