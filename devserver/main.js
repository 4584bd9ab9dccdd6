#!/usr/bin/env node
'use strict';
// Local development and test game server for the Qirova client. Binds to 127.0.0.1 only.
//   node devserver/main.js --settings config/local.json --port 3000
const { loadSettings } = require('./src/util/settings');
const { startServer } = require('./src/server');
const { createLogger } = require('./src/util/log');

function parseArgs(argv) {
  const out = { settings: 'config/local.json', port: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--settings' && argv[i + 1]) out.settings = argv[++i];
    else if (a === '--port' && argv[i + 1]) out.port = argv[++i];
    else if (a === '--help' || a === '-h') out.help = true;
    else throw new Error(`unknown argument ${a}`);
  }
  return out;
}

async function main() {
  const log = createLogger();
  let args;
  try {
    args = parseArgs(process.argv.slice(2));
  } catch (err) {
    log.error(err.message);
    process.exit(2);
  }
  if (args.help) {
    process.stdout.write('usage: node devserver/main.js [--settings FILE] [--port N]\n');
    return;
  }
  let settings;
  try {
    settings = loadSettings(args.settings, log);
  } catch (err) {
    log.error(err.message);
    process.exit(2);
  }
  const port = args.port !== null ? Number(args.port) : settings.devserver.port;
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    log.error(`bad port ${args.port}`);
    process.exit(2);
  }
  const server = await startServer({ settings, port });
  const stop = async () => {
    await server.close();
    process.exit(0);
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  process.on('uncaughtException', (err) => log.error(`uncaught: ${err.stack || err.message}`));
  process.on('unhandledRejection', (err) => log.error(`unhandled rejection: ${err && (err.stack || err.message)}`));
}

main().catch((err) => {
  process.stderr.write(`devserver failed to start: ${err.stack || err.message}\n`);
  process.exit(1);
});
