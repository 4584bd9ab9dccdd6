'use strict';
// Every server timer goes through here so one factor (timerScale) speeds them all up.
// Durations are given in seconds of game time; a scale of 10 makes them run ten times faster.
//
// What the server announces is never game time: a countdown counts the real seconds that are
// left (rounded up), once per real second, so a client shows what a player would see at any
// scale. A 10-second search at scale 10 lasts one real second and announces 1, then 0.

// Whole real seconds in `ms` milliseconds, rounded up: 0 only when the time is up.
function wholeSeconds(ms) {
  return Math.max(0, Math.ceil(ms / 1000 - 1e-9));
}

class Countdown {
  // tick(n) runs in the next turn of the event loop (after the answer of the request that
  // started it) with the real seconds left, again each time that number drops, and last with 0.
  constructor(realMs, tick, onEnd) {
    this.deadline = Date.now() + realMs;
    this.tick = tick;
    this.onEnd = onEnd;
    this.timeout = setTimeout(() => this.step(), 0);
    this.stopped = false;
    this.last = Infinity;
  }
  msLeft() {
    return Math.max(0, this.deadline - Date.now());
  }
  secondsLeft() {
    return this.stopped ? 0 : wholeSeconds(this.msLeft());
  }
  step() {
    if (this.stopped) return;
    const left = this.msLeft();
    const n = wholeSeconds(left);
    if (n === 0) this.stop();
    else this.timeout = setTimeout(() => this.step(), left - (n - 1) * 1000);
    // a timer may fire a little before the clock reaches its second: a number is said once
    if (n >= this.last) return;
    this.last = n;
    this.tick(n);
  }
  stop() {
    if (this.stopped) return;
    this.stopped = true;
    clearTimeout(this.timeout);
    this.onEnd(this);
  }
}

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
  // Real seconds that `seconds` of game time last, rounded up: what a countdown announces first.
  announcedSeconds(seconds) {
    return wholeSeconds(this.ms(seconds));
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
  // Once per real second whatever the scale: the ticks of a countdown a player watches.
  everyRealSecond(fn) {
    const handle = setInterval(fn, 1000);
    this.timers.add(handle);
    return handle;
  }
  // `seconds` of game time counted down in real seconds (see Countdown); the handle answers
  // secondsLeft() and is stopped with cancel().
  countdown(seconds, tick) {
    const c = new Countdown(this.ms(seconds), tick, (done) => this.timers.delete(done));
    this.timers.add(c);
    return c;
  }
  cancel(handle) {
    if (!handle) return;
    if (handle instanceof Countdown) {
      handle.stop();
      return;
    }
    clearTimeout(handle);
    clearInterval(handle);
    this.timers.delete(handle);
  }
  cancelAll() {
    for (const h of [...this.timers]) {
      if (h instanceof Countdown) {
        h.stop();
      } else {
        clearTimeout(h);
        clearInterval(h);
      }
    }
    this.timers.clear();
  }
}

module.exports = { Scheduler, wholeSeconds };
