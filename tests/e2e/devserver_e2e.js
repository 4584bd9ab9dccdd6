'use strict';
// Starts the local game server for one end-to-end test on a free loopback port with the given
// settings file, prints "listening <port>", and stops when stdin closes.
const path = require('path');
const root = path.resolve(__dirname, '..', '..');
const { loadSettings } = require(path.join(root, 'devserver/src/util/settings'));
const { startServer } = require(path.join(root, 'devserver/src/server'));

(async () => {
  const settings = loadSettings(process.argv[2]);
  const server = await startServer({ settings, port: 0, quiet: true });
  process.stdout.write(`listening ${server.port}\n`);
  process.stdin.on('end', async () => {
    await server.close();
    process.exit(0);
  });
  process.stdin.resume();
})().catch((err) => {
  process.stderr.write(`devserver failed: ${err.stack || err.message}\n`);
  process.exit(1);
});
