#!/usr/bin/env node
'use strict';
// Plays the person at the sign-in page: opens the address in headless Chromium, clicks the
// account whose button shows the given text, and waits for the app's "you can close this window"
// page. Prints one line per step; any failure prints "error: ..." and exits with 1.
//   node pick_account.js <authorisation address> <account text>
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.QIROVA_CHROMIUM || '/usr/bin/chromium';
const STEP_TIMEOUT_MS = 30000;

async function main() {
  const [url, accountText] = process.argv.slice(2);
  if (!url || !accountText) throw new Error('usage: pick_account.js <url> <account text>');
  const args = ['--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check'];
  // Chromium refuses to run as root with its sandbox on
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, timeout: STEP_TIMEOUT_MS });
  } catch (err) {
    throw new Error(`Chromium could not start (${CHROMIUM}): ${err.message.split('\n')[0]}`);
  }
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(STEP_TIMEOUT_MS);
    const opened = await page.goto(url, { waitUntil: 'load' });
    if (!opened || !opened.ok()) throw new Error(`the sign-in page answered ${opened ? opened.status() : 'nothing'}`);
    console.log('opened');
    let target = null;
    for (const button of await page.$$('button')) {
      const text = await button.evaluate((b) => b.textContent || '');
      if (text.includes(accountText)) {
        target = button;
        break;
      }
    }
    if (!target) throw new Error(`no account button shows "${accountText}"`);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), target.click()]);
    console.log('picked');
    const body = await page.evaluate(() => document.body.innerText || '');
    if (!/close this window/i.test(body)) throw new Error(`the app's page did not appear: ${body.slice(0, 200)}`);
    console.log('done');
  } finally {
    await browser.close();
  }
}

main().catch((err) => {
  console.log(`error: ${err.message}`);
  process.exit(1);
});
