#!/usr/bin/env node
'use strict';
// Runs the local game server for one test on a port the system picks: prints "listening <port>"
// when it is up and stops when its stdin closes.
//   node devserver_host.js <devserver folder> <settings file>
const path = require('node:path');

const [devserverDir, settingsFile] = process.argv.slice(2);
const { loadSettings } = require(path.resolve(devserverDir, 'src/util/settings'));
const { startServer } = require(path.resolve(devserverDir, 'src/server'));

(async () => {
  const log = { info() {}, warn() {}, error: (m) => process.stderr.write(m + '\n') };
  const settings = loadSettings(settingsFile, log);
  const server = await startServer({ settings, port: 0, quiet: true });
  process.stdout.write(`listening ${server.port}\n`);
  process.stdin.resume();
  process.stdin.on('end', async () => {
    await server.close();
    process.exit(0);
  });
})().catch((err) => {
  process.stdout.write(`failed ${err.message}\n`);
  process.exit(1);
});
