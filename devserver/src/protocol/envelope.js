'use strict';
// The acknowledgement envelope shared by every answer.

function ok(result = {}, message = '') {
  return { status: 'success', message, result, statusCode: '200' };
}
function fail(message, result) {
  const out = { status: 'fail', message: String(message), statusCode: '400' };
  if (result !== undefined) out.result = result;
  return out;
}
function status(statusName, message, result) {
  const out = { status: statusName, message: String(message), statusCode: statusName === 'success' ? '200' : '400' };
  if (result !== undefined) out.result = result;
  return out;
}

module.exports = { ok, fail, status };
