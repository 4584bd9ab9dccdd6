'use strict';
// The payment gateway's page for one order: "Pay" credits the wallet and closes the client's
// payment page; "Cancel" fails the order.

function escapeHtml(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

function page(title, body) {
  return `<!doctype html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width,initial-scale=1">
<title>${escapeHtml(title)}</title><style>body{font-family:sans-serif;background:#12233d;color:#fff;display:flex;justify-content:center;padding:40px}
.card{background:#1d3557;border-radius:16px;padding:28px;max-width:360px;width:100%;text-align:center}
button{font-size:18px;border:0;border-radius:10px;padding:12px 28px;margin:8px;cursor:pointer}
.pay{background:#2ecc71;color:#fff}.cancel{background:#e74c3c;color:#fff}.muted{color:#9fb3c8;font-size:13px}</style></head>
<body><div class="card">${body}</div></body></html>`;
}

async function handle(ctx, req, res, path, { send, readBody }) {
  const m = /^\/pay\/([A-Za-z0-9]{1,40})(\/(complete|cancel))?$/.exec(path);
  if (!m) return send(res, 404, { error: 'not found' });
  const order = ctx.payments.order(m[1]);
  const html = (code, title, body) => send(res, code, page(title, body), 'text/html; charset=utf-8');
  if (!order) return html(404, 'Order not found', '<h2>Order not found</h2>');
  if (req.method === 'GET' && !m[2]) {
    if (order.status !== 'Pending') {
      return html(200, 'Order', `<h2>Order ${escapeHtml(order.orderId)}</h2><p>This order is ${escapeHtml(order.status)}.</p>`);
    }
    return html(200, 'Pay', `<h2>Qirova Dev Pay</h2><p>Order ${escapeHtml(order.orderId)}</p><h1>&#8377; ${order.amount}</h1>
<p>${order.coin} chips</p>
<form method="post" action="/pay/${escapeHtml(order.orderId)}/complete"><button class="pay" type="submit">Pay</button></form>
<form method="post" action="/pay/${escapeHtml(order.orderId)}/cancel"><button class="cancel" type="submit">Cancel</button></form>
<p class="muted">Test payment page of the local development server. No money moves.</p>`);
  }
  if (req.method === 'POST' && m[2]) {
    await readBody(req);
    const r = ctx.payments.completeOrder(order.orderId, m[3] === 'complete');
    if (r.error) return html(409, 'Order', `<h2>${escapeHtml(r.error)}</h2>`);
    return html(200, 'Done', `<h2>Payment ${r.order.status === 'Success' ? 'successful' : 'cancelled'}</h2><p>You can return to the app.</p>`);
  }
  return send(res, 405, { error: 'method not allowed' });
}

module.exports = { handle };
