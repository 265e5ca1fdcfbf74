'use strict';

// Puts the server together: one HTTPS server for REST and Socket.IO.

const https = require('https');
const path = require('path');
const express = require('express');
const { Store } = require('./store');
const { createRealtime } = require('./realtime');
const http = require('./http');
const { accountRoutes } = require('./account');
const { createMatchKit, matchRoutes } = require('./matches');
const { playRoutes } = require('./play');
const { esmfamilRoutes } = require('./esmfamil');
const { createChatKit, socialRoutes } = require('./social');
const { shopRoutes } = require('./shop');
const { testRoutes } = require('./testapi');

/** Routes behind the bearer gate; the gate runs only for a route that matched, so unknown paths stay 404. */
function gated(router, gate) {
  const wrap = (method) => (route, ...handlers) => router[method](route, gate, ...handlers);
  return { get: wrap('get'), post: wrap('post'), patch: wrap('patch'), delete: wrap('delete') };
}

function createServer({ cert, key, testApi = true, seed = 1, envConfig = null, dataDir = path.join(__dirname, '..', 'data') }) {
  const store = new Store({ dataDir, seed, envConfig });
  const app = express();
  app.set('etag', false);
  app.set('x-powered-by', false);
  app.set('case sensitive routing', true);

  const server = https.createServer({ cert, key }, app);
  const rt = createRealtime(server, store);
  const kit = createMatchKit(store, rt);
  const chats = createChatKit(store, rt);

  app.use(http.requestLog(store, { quietPaths: ['/__test/log'] }));
  app.use((req, res, next) => (req.path.startsWith('/__test/') ? next() : http.faultInjection(store)(req, res, next)));

  // The reachability probe: any status counts, whatever the authorisation.
  app.head('/', (req, res) => {
    res.status(store.config.headStatus).end();
  });

  // Only the methods of the calls exist; express would answer OPTIONS with a plain-text list.
  app.options('*', http.notFound);

  app.use(http.jsonBody());
  app.get('/', http.handler(() => true));

  if (testApi) {
    const router = express.Router({ caseSensitive: true });
    testRoutes({ router, store, rt, kit });
    app.use('/__test', router);
  }

  const open = express.Router({ caseSensitive: true });
  const auth = gated(open, http.bearer(store));
  const ctx = { open, auth, store, rt, kit, chats };
  accountRoutes(ctx);
  matchRoutes(ctx);
  playRoutes(ctx);
  esmfamilRoutes(ctx);
  socialRoutes(ctx);
  shopRoutes(ctx);
  app.use('/api/v1', open);

  app.use(http.notFound);
  app.use(http.errorHandler);

  function listen(port, host) {
    return new Promise((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, host, () => {
        server.off('error', reject);
        resolve(server.address().port);
      });
    });
  }

  function close() {
    return new Promise((resolve) => {
      rt.close();
      server.close(() => resolve());
      server.closeAllConnections();
    });
  }

  return { app, server, store, rt, listen, close };
}

module.exports = { createServer };
