#!/usr/bin/env node
'use strict';
// From one app's die tap to the other app's roll animation start: two headless apps sign up, meet
// at a two-seat table of the local game server and play each other with --autoplay, once with the
// roll relay on a local mosquitto and once with the relay off (the server's "rollingDice" only).
// Each sample pairs a "roll tap" line of one app with the "roll start" line of the same key in the
// other app; both carry wall-clock milliseconds of the one machine.
//   node bench/app/relay_latency.js APP [rolls]
//   TIMER_SCALE (default 2); KEEP=1 keeps the run folder.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { root, sleep, freePort, waitForPort, localSettings, signUpSteps } = require('./benchlib');
const [appArg, rollsArg] = process.argv.slice(2);
if (!appArg) {
  process.stderr.write('usage: node bench/app/relay_latency.js APP [rolls]\n');
  process.exit(2);
}
const app = path.resolve(appArg);
const rolls = Number(rollsArg || 40);
const timerScale = Number(process.env.TIMER_SCALE || 2);
function settingsFor(dir, serverPort, brokerPort, token) {
  const s = localSettings(serverPort, { controlToken: token, timerScale, stateFile: path.join(dir, 'server-state.json') });
  if (brokerPort) s.chat = { host: '127.0.0.1', port: brokerPort, tls: false, topicPrefix: 'asia/qirova-bench' };
  else delete s.chat;
  const file = path.join(dir, `settings-${brokerPort ? 'relay' : 'server'}.json`);
  fs.writeFileSync(file, JSON.stringify(s, null, 2));
  return file;
}

function driveFile(dir, tag, phone, colour) {
  const file = path.join(dir, `${tag}.drive`);
  fs.writeFileSync(
    file,
    [
      ...signUpSteps(phone, `Player ${tag}`, `${tag}@example.com`),
      'wait-for Ok 30', 'tap Ok', 'wait 1', 'tap TwoPlayers/Face', 'wait-for Play 30', 'wait 1', 'tap Play',
      `wait-for ${colour} 30`, `tap ${colour}`, 'wait 900', 'quit', '',
    ].join('\n'),
  );
  return file;
}

async function control(port, token, route, body) {
  const r = await fetch(`http://127.0.0.1:${port}/control/${route}`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const j = await r.json();
  if (j.error) throw new Error(`control ${route}: ${j.error}`);
}

// Tap → the other app's start, in ms, for every key tapped in one log and started in the other.
function samplesOf(logs) {
  const taps = [];
  const starts = [{}, {}];
  const relayed = [{}, {}]; // when the relay's copy arrived, first or not
  logs.forEach((text, k) => {
    for (const m of text.matchAll(/roll (?:start|repeat): seat (\S+) key (\S+) from relay.*\(wall (\d+)\)/g))
      if (!(`${m[1]} ${m[2]}` in relayed[k])) relayed[k][`${m[1]} ${m[2]}`] = Number(m[3]);
    for (const m of text.matchAll(/roll tap: seat (\S+) key (\S+) \(wall (\d+)\)/g)) taps.push({ k, key: `${m[1]} ${m[2]}`, wall: Number(m[3]) });
    for (const m of text.matchAll(/roll start: seat (\S+) key (\S+) from (\S+) \(wall (\d+)\)/g))
      if (!(`${m[1]} ${m[2]}` in starts[k])) starts[k][`${m[1]} ${m[2]}`] = { wall: Number(m[4]), source: m[3] };
  });
  const out = [];
  for (const t of taps) {
    const s = starts[1 - t.k][t.key];
    const r = relayed[1 - t.k][t.key];
    if (s) out.push({ ms: s.wall - t.wall, source: s.source, relayMs: r === undefined ? undefined : r - t.wall });
  }
  return out;
}

const quantile = (xs, q) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

async function run(dir, label, withRelay, mosquitto) {
  const serverPort = await freePort();
  let broker = null;
  let brokerPort = 0;
  if (withRelay) {
    brokerPort = await freePort();
    broker = spawn(mosquitto, ['-p', String(brokerPort)], { stdio: 'ignore' });
    if (!(await waitForPort(brokerPort, 10000))) throw new Error('mosquitto did not start');
  }
  const token = Math.random().toString(16).slice(2);
  const settings = settingsFor(dir, serverPort, brokerPort, token);
  const serverLog = fs.openSync(path.join(dir, `devserver-${label}.log`), 'w');
  const server = spawn(process.execPath, [path.join(root, 'devserver/main.js'), '--settings', settings, '--port', String(serverPort)], {
    stdio: ['ignore', serverLog, serverLog],
  });
  const children = [];
  const stop = () => {
    for (const c of children) c.kill('SIGKILL');
    server.kill('SIGTERM');
    if (broker) broker.kill('SIGTERM');
  };
  process.on('exit', stop);
  try {
    if (!(await waitForPort(serverPort, 10000))) throw new Error('the game server did not start');
    await control(serverPort, token, 'search-seconds', { seconds: 600 });
    // every roll with all pawns in the yard passes the turn: many rolls, no moves, no end
    await control(serverPort, token, 'dice', { values: Array.from({ length: 100 }, (_, i) => 1 + (i % 5)) });
    const logs = ['', ''];
    const base = 9870000000 + (process.pid % 10000) * 100 + (withRelay ? 10 : 20);
    ['a', 'b'].forEach((tag, k) => {
      const child = spawn(
        app,
        ['--settings', settings, '--data-dir', path.join(dir, `${label}-${tag}`), '--headless', '--autoplay', '--drive',
          driveFile(dir, `${label}-${tag}`, String(base + k), k ? 'ColorRed' : 'ColorYellow')],
        { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'ignore', 'pipe'] },
      );
      child.stderr.on('data', (d) => (logs[k] += d.toString()));
      children.push(child);
    });
    const end = Date.now() + 600000;
    while (samplesOf(logs).length < rolls) {
      if (Date.now() > end) throw new Error(`${label}: only ${samplesOf(logs).length} rolls in time`);
      if (children.some((c) => c.exitCode !== null)) throw new Error(`${label}: an app ended early`);
      await sleep(200);
    }
    logs.forEach((text, k) => fs.writeFileSync(path.join(dir, `${label}-${k ? 'b' : 'a'}.log`), text));
    return samplesOf(logs).slice(0, rolls);
  } finally {
    stop();
    process.removeListener('exit', stop);
  }
}

async function main() {
  const mosquitto = ['/usr/sbin/mosquitto', '/usr/bin/mosquitto'].find((p) => fs.existsSync(p));
  if (!mosquitto) throw new Error('mosquitto is not installed');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qirova-relay-'));
  for (const [label, withRelay] of [['relay', true], ['server', false]]) {
    const samples = await run(dir, label, withRelay, mosquitto);
    const ms = samples.map((s) => s.ms);
    const bySource = samples.reduce((n, s) => ((n[s.source] = (n[s.source] || 0) + 1), n), {});
    console.log(
      `${label === 'relay' ? 'relay on ' : 'relay off'}: tap -> other app's roll start median ${quantile(ms, 0.5)} ms, ` +
        `p90 ${quantile(ms, 0.9)} ms, min ${Math.min(...ms)} ms, max ${Math.max(...ms)} ms over ${ms.length} rolls ` +
        `(started by ${JSON.stringify(bySource)})`,
    );
    const relayMs = samples.map((s) => s.relayMs).filter((x) => x !== undefined);
    if (relayMs.length)
      console.log(
        `           tap -> the relay's copy at the other app median ${quantile(relayMs, 0.5)} ms, p90 ${quantile(relayMs, 0.9)} ms, ` +
          `max ${Math.max(...relayMs)} ms over ${relayMs.length} rolls`,
      );
  }
  if (!process.env.KEEP) fs.rmSync(dir, { recursive: true, force: true });
  else console.log(`run folder kept: ${dir}`);
  process.exit(0);
}

main().catch((err) => {
  process.stderr.write(`${err.message}\n`);
  process.exit(1);
});
