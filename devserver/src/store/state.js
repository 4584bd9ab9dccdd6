'use strict';
// The server's lasting data (accounts, ledger, orders, histories, identity accounts) in one
// object. With a state file it survives restarts: written atomically, a moment after changes.
const fs = require('node:fs');
const path = require('node:path');

function emptyState() {
  return {
    version: 1,
    counters: {},
    users: {},
    ledger: [],
    orders: {},
    withdrawals: [],
    games: [],
    identities: {},
  };
}

class Store {
  constructor({ file = '', log, scheduler }) {
    this.file = file;
    this.log = log;
    this.scheduler = scheduler;
    this.data = emptyState();
    this.pending = null;
  }

  load() {
    if (!this.file || !fs.existsSync(this.file)) return;
    try {
      const raw = JSON.parse(fs.readFileSync(this.file, 'utf8'));
      if (!raw || raw.version !== 1) throw new Error('unknown state version');
      this.data = { ...emptyState(), ...raw };
      this.log.info(`state loaded from ${this.file}: ${Object.keys(this.data.users).length} accounts`);
    } catch (err) {
      const aside = `${this.file}.broken-${Date.now()}`;
      this.log.error(`state file ${this.file} unreadable (${err.message}); moved to ${aside}, starting empty`);
      try {
        fs.renameSync(this.file, aside);
      } catch {
        /* keep going with an empty state */
      }
      this.data = emptyState();
    }
  }

  nextId(kind) {
    const n = (this.data.counters[kind] || 0) + 1;
    this.data.counters[kind] = n;
    this.changed();
    return n;
  }

  changed() {
    if (!this.file || this.pending) return;
    // Real time on purpose: saving is not game time and must not speed up with the timer scale.
    this.pending = setTimeout(() => {
      this.pending = null;
      this.flush();
    }, 300);
  }

  flush() {
    if (!this.file) return;
    if (this.pending) {
      clearTimeout(this.pending);
      this.pending = null;
    }
    try {
      fs.mkdirSync(path.dirname(path.resolve(this.file)), { recursive: true });
      const tmp = `${this.file}.tmp`;
      fs.writeFileSync(tmp, JSON.stringify(this.data));
      fs.renameSync(tmp, this.file);
    } catch (err) {
      this.log.error(`cannot write state file ${this.file}: ${err.message}`);
    }
  }
}

module.exports = { Store, emptyState };
