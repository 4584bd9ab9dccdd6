'use strict';
// Operator switches: maintenance, the lowest app version allowed, the remote configuration.

class Ops {
  constructor(ctx) {
    this.ctx = ctx;
    this.maintenance = { active: false, message: '', minutes: 0 };
    this.minAppVersion = ctx.settings.devserver.minAppVersion || '';
    this.remote = {
      appVersionData: { playStore: { newVersion: 0, link: ctx.settings.storeLink || '', request: true }, appStore: {} },
      withdrawTest: false,
    };
  }

  needsUpdate(appVersion) {
    if (!this.minAppVersion) return false;
    const have = parseFloat(appVersion);
    const need = parseFloat(this.minAppVersion);
    if (!Number.isFinite(need)) return false;
    return !Number.isFinite(have) || have < need;
  }

  startMaintenance(message, minutes, panel) {
    this.maintenance = { active: true, message: message || 'Server is under maintenance. Please try again later.', minutes: Number(minutes) || 0 };
    const body = { status: 'maintenance', message: this.maintenance.message, minutes: this.maintenance.minutes };
    this.ctx.presence.toAll('/', 'maintenanceServer', body);
    if (panel) this.ctx.presence.toAll('/', 'maintenanceForceLogout', body);
    this.ctx.lobby && this.ctx.lobby.cancelAllSearches('Server is going under maintenance. Please try again later.');
    this.ctx.log.info(`maintenance started: ${this.maintenance.message}`);
  }

  endMaintenance(message) {
    this.maintenance = { active: false, message: '', minutes: 0 };
    this.ctx.presence.toAll('/', 'maintenanceOver', { status: 'success', message: message || 'Maintenance is over. Welcome back!', minutes: 0 });
    this.ctx.log.info('maintenance ended');
  }
}

module.exports = { Ops };
