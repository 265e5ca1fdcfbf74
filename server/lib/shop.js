'use strict';

// Shop catalogue and the active VIP subscription. Purchases happen outside the server;
// the test API applies a granted one.

const { handler } = require('./http');
const rec = require('./records');
const { fail } = require('./util');

function shopRoutes({ auth, store }) {
  auth.get(
    '/shop-consumables/user',
    handler(() => store.seed.shop.consumables.map((c) => ({ sku: c.sku, priceCash: c.priceCash })))
  );

  auth.get(
    '/shop-subscriptions/user',
    handler(() => store.seed.shop.subscriptions.map((s) => ({ priceCash: s.priceCash, sku: s.sku })))
  );

  auth.get(
    '/shop-assets/user',
    handler((req) => [...(store.seed.shop.assets || []), ...req.user.ownedAssets.map((id) => rec.asset(store, id))])
  );

  auth.get(
    '/user-subscriptions/user/active',
    handler((req) => {
      if (!store.isVip(req.user)) fail(404, 'hasNoActiveSubscription');
      return rec.subscription(store, req.user);
    })
  );
}

/** Applies a granted purchase; false for an unknown sku. */
function grant(store, user, sku) {
  const coins = store.seed.shop.consumables.find((c) => c.sku === sku);
  if (coins) {
    user.coins += coins.coins;
    return true;
  }
  const sub = store.seed.shop.subscriptions.find((s) => s.sku === sku);
  if (sub) {
    store.extendVip(user, sub.hours);
    return true;
  }
  return false;
}

module.exports = { shopRoutes, grant };
