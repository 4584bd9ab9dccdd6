#!/usr/bin/env node
'use strict';
// From the network's return to the board re-synchronised: runs the headless app against the local
// game server through a loopback TCP proxy, starts a match with the computer (drive file and
// --autoplay), and during the match drops every connection (reset) and refuses new ones for a few
// seconds, then accepts again. Each sample runs from the moment the proxy accepts again until the
// app applies the first "playerInfoList" after its "ReconnectGame" answer, read from the app's own
// log lines as they arrive; the reconnect, the re-attach ("ReconnectPlayer") and the rejoin answer
// are reported on the way.
//   node bench/app/reconnect_resync.js APP [runs] [cuts-per-run]
//   DOWN_SECONDS (default 3): how long the link stays down; TIMER_SCALE (default 2).
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');

const { root, sleep, freePort, waitForPort, localSettings, signUpSteps } = require('./benchlib');
const [appArg, runsArg, cutsArg] = process.argv.slice(2);
if (!appArg) {
  process.stderr.write('usage: node bench/app/reconnect_resync.js APP [runs] [cuts-per-run]\n');
  process.exit(2);
}
const app = path.resolve(appArg);
const runs = Number(runsArg || 3);
const cutsPerRun = Number(cutsArg || 3);
const downSeconds = Number(process.env.DOWN_SECONDS || 3);
const timerScale = Number(process.env.TIMER_SCALE || 2);

const now = () => Number(process.hrtime.bigint()) / 1e6; // ms
// The link between the app and the server: cut() resets every connection and stops listening,
// accept() listens again on the same port.
class Proxy {
  constructor(port, target) {
    this.port = port;
    this.target = target;
    this.pairs = new Set();
    this.accepted = []; // times of accepted connections
    this.server = null;
  }

  accept() {
    return new Promise((resolve, reject) => {
      const server = net.createServer((client) => this.onConnection(client));
      server.once('error', reject);
      server.listen(this.port, '127.0.0.1', () => {
        this.server = server;
        resolve(now());
      });
    });
  }

  onConnection(client) {
    this.accepted.push(now());
    const up = net.connect(this.target, '127.0.0.1');
    client.setNoDelay(true);
    up.setNoDelay(true);
    const pair = { client, up };
    this.pairs.add(pair);
    const end = () => {
      client.destroy();
      up.destroy();
      this.pairs.delete(pair);
    };
    for (const s of [client, up]) {
      s.on('error', end);
      s.on('close', end);
    }
    client.pipe(up);
    up.pipe(client);
  }

  cut() {
    if (this.server) this.server.close();
    this.server = null;
    for (const { client, up } of this.pairs) {
      client.resetAndDestroy();
      up.resetAndDestroy();
    }
    this.pairs.clear();
    return now();
  }
}

function settingsFor(dir, serverPort, proxyPort) {
  // the socket goes through the proxy; pictures and remote configuration straight to the server
  const s = localSettings(serverPort, { timerScale, stateFile: path.join(dir, 'server-state.json') }, proxyPort);
  const file = path.join(dir, 'settings.json');
  fs.writeFileSync(file, JSON.stringify(s, null, 2));
  return file;
}

function driveFile(dir, run) {
  const phone = `98${String(10000000 + ((process.pid * 7919 + run * 104729) % 90000000)).slice(0, 8)}`;
  const file = path.join(dir, `match-${run}.drive`);
  fs.writeFileSync(
    file,
    [
      ...signUpSteps(phone, 'Asha Rao', 'asha@example.com'),
      'tap Ok',
      'wait 1',
      'tap WithComputer/Face',
      'wait 2',
      'tap Start',
      'wait 900',
      'quit',
      '',
    ].join('\n'),
  );
  return file;
}

// The app's log lines, each with the time it arrived; waiters are woken by each new line.
class AppLog {
  constructor(stream) {
    this.lines = [];
    this.waiters = [];
    readline.createInterface({ input: stream }).on('line', (text) => {
      this.lines.push({ t: now(), text });
      for (const w of this.waiters.splice(0)) w();
    });
  }

  // The first line from index `from` on matching `re`, within `ms`.
  async find(re, from, ms) {
    const end = now() + ms;
    for (;;) {
      for (let i = from; i < this.lines.length; ++i) if (re.test(this.lines[i].text)) return { ...this.lines[i], i };
      from = Math.max(from, this.lines.length);
      const left = end - now();
      if (left <= 0) return null;
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }
}

const median = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const fmt = (ms) => `${(ms / 1000).toFixed(2)} s`;

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qirova-resync-'));
  const serverPort = await freePort();
  const proxyPort = await freePort();
  const settings = settingsFor(dir, serverPort, proxyPort);
  const server = spawn(process.execPath, [path.join(root, 'devserver/main.js'), '--settings', settings, '--port', String(serverPort)], {
    stdio: ['ignore', fs.openSync(path.join(dir, 'devserver.log'), 'w'), fs.openSync(path.join(dir, 'devserver.log'), 'a')],
  });
  let current = null;
  const stop = () => {
    if (current) current.kill('SIGKILL');
    server.kill('SIGTERM');
  };
  process.on('exit', stop);
  process.on('SIGINT', () => process.exit(130));
  if (!(await waitForPort(serverPort, 10000))) throw new Error(`the game server did not start (see ${dir}/devserver.log)`);
  const proxy = new Proxy(proxyPort, serverPort);
  await proxy.accept();

  const samples = [];
  for (let run = 1; run <= runs; ++run) {
    const child = spawn(
      app,
      ['--settings', settings, '--data-dir', path.join(dir, `data-${run}`), '--headless', '--drive', driveFile(dir, run), '--autoplay'],
      { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'pipe'] },
    );
    current = child;
    const log = new AppLog(child.stderr);
    const logFile = fs.createWriteStream(path.join(dir, `app-${run}.log`));
    child.stderr.pipe(logFile);
    let exited = false;
    child.on('exit', () => (exited = true));

    // the match is under way once the board is seated and a die has been rolled
    const seated = await log.find(/OnPlayerInfoListReceived Broadcast: /, 0, 120000);
    const rolled = seated && (await log.find(/OnDiceRollDetails Broadcast: /, seated.i, 60000));
    if (!rolled) throw new Error(`run ${run}: the match did not start (log: ${dir}/app-${run}.log)`);
    let from = rolled.i;
    for (let cut = 1; cut <= cutsPerRun; ++cut) {
      await sleep(3000);
      if (exited) throw new Error(`run ${run}: the app ended early (log: ${dir}/app-${run}.log)`);
      const cutAt = proxy.cut();
      const dropped = await log.find(/Disconnected with:/, from, 10000);
      await sleep(downSeconds * 1000);
      const mark = log.lines.length;
      const back = await proxy.accept();
      const timeout = 30000;
      const reconnected = await log.find(/Reconnected with:/, dropped ? dropped.i : mark, timeout);
      const reattached = reconnected && (await log.find(/GetReconnect  : /, reconnected.i, timeout));
      const rejoined = reattached && (await log.find(/ReconnectGame Response: /, reattached.i, timeout));
      const synced = rejoined && (await log.find(/OnPlayerInfoListReceived Broadcast: /, rejoined.i, timeout));
      if (!synced) throw new Error(`run ${run}, cut ${cut}: the board was not synchronised again (log: ${dir}/app-${run}.log)`);
      if (!/"status":"success"/.test(rejoined.text)) throw new Error(`run ${run}, cut ${cut}: the rejoin was refused: ${rejoined.text.slice(0, 200)}`);
      const connectedAt = proxy.accepted.find((t) => t >= back);
      const s = {
        total: synced.t - back,
        connect: (connectedAt ?? reconnected.t) - back,
        reconnect: reconnected.t - back,
        rejoin: rejoined.t - back,
        down: back - cutAt,
      };
      samples.push(s);
      console.log(
        `run ${run} cut ${cut}: board synchronised ${fmt(s.total)} after the link came back ` +
          `(down ${fmt(s.down)}; first connection ${fmt(s.connect)}, reconnected ${fmt(s.reconnect)}, ` +
          `rejoin answered ${fmt(s.rejoin)})`,
      );
      from = synced.i;
    }
    child.kill('SIGTERM');
    await new Promise((resolve) => (exited ? resolve() : child.on('exit', resolve)));
    current = null;
  }
  const totals = samples.map((s) => s.total);
  console.log(
    `link back to board synchronised: median ${fmt(median(totals))} over ${samples.length} drops ` +
      `(${fmt(Math.min(...totals))}-${fmt(Math.max(...totals))}); median wait for the first connection ` +
      `${fmt(median(samples.map((s) => s.connect)))}, from it to the board ` +
      `${fmt(median(samples.map((s) => s.total - s.connect)))}`,
  );
  if (!process.env.KEEP) fs.rmSync(dir, { recursive: true, force: true });
  else console.log(`run folder kept: ${dir}`);
  process.exit(0);
}

main().catch((err) => {
  process.stderr.write(`${err.message}\n`);
  process.exit(1);
});
