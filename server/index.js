'use strict';

// Stand-in game server. Configuration comes from the environment:
//   STANDIN_HOST (127.0.0.1), STANDIN_PORT (0: a free port), STANDIN_TLS_CERT and STANDIN_TLS_KEY (PEM files, required),
//   STANDIN_TEST_API (1: serve /__test/), STANDIN_SEED (1: seed of dice and codes), STANDIN_CONFIG (JSON merged into the configuration).

const fs = require('fs');
const { createServer } = require('./lib/app');

function fatal(message) {
  console.error(`standin: ${message}`);
  process.exit(2);
}

function main() {
  const env = process.env;
  const host = env.STANDIN_HOST || '127.0.0.1';
  const port = env.STANDIN_PORT === undefined || env.STANDIN_PORT === '' ? 0 : Number(env.STANDIN_PORT);
  if (!Number.isInteger(port) || port < 0 || port > 65535) fatal('STANDIN_PORT must be a port number');
  if (!env.STANDIN_TLS_CERT || !env.STANDIN_TLS_KEY) fatal('STANDIN_TLS_CERT and STANDIN_TLS_KEY are required');

  let cert;
  let key;
  try {
    cert = fs.readFileSync(env.STANDIN_TLS_CERT);
    key = fs.readFileSync(env.STANDIN_TLS_KEY);
  } catch (err) {
    fatal(`cannot read the TLS files: ${err.message}`);
  }

  let standin;
  try {
    standin = createServer({
      cert,
      key,
      testApi: (env.STANDIN_TEST_API || '1') === '1',
      seed: env.STANDIN_SEED === undefined || env.STANDIN_SEED === '' ? 1 : Number(env.STANDIN_SEED),
      envConfig: env.STANDIN_CONFIG || null,
    });
  } catch (err) {
    fatal(err.message);
  }

  let stopping = false;
  const stop = (signal) => {
    if (stopping) return;
    stopping = true;
    console.log(`standin: ${signal}, closing`);
    setTimeout(() => process.exit(0), 2000).unref();
    standin.close().then(() => process.exit(0));
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));

  standin.listen(port, host).then(
    (actual) => console.log(`STANDIN READY port=${actual}`),
    (err) => fatal(`cannot listen on ${host}:${port}: ${err.message}`)
  );
}

main();
