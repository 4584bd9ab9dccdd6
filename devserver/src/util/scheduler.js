'use strict';
// Every server timer goes through here so one factor (timerScale) speeds them all up.
// Durations are given in seconds of game time; a scale of 10 makes them run ten times faster.

class Scheduler {
  constructor(scale = 1) {
    this.setScale(scale);
    this.timers = new Set();
  }
  setScale(scale) {
    const s = Number(scale);
    this.scale = Number.isFinite(s) && s > 0 ? s : 1;
  }
  ms(seconds) {
    return Math.max(0, (seconds * 1000) / this.scale);
  }
  after(seconds, fn) {
    const handle = setTimeout(() => {
      this.timers.delete(handle);
      fn();
    }, this.ms(seconds));
    this.timers.add(handle);
    return handle;
  }
  every(seconds, fn) {
    const handle = setInterval(fn, Math.max(1, this.ms(seconds)));
    this.timers.add(handle);
    return handle;
  }
  cancel(handle) {
    if (!handle) return;
    clearTimeout(handle);
    clearInterval(handle);
    this.timers.delete(handle);
  }
  cancelAll() {
    for (const h of this.timers) {
      clearTimeout(h);
      clearInterval(h);
    }
    this.timers.clear();
  }
}

module.exports = { Scheduler };
