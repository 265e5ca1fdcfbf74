'use strict';

// The reference JavaScript Socket.IO client (socket.io-client 3.x, the server's devDependency) beside
// bench_network's own client, both connected to the same server at the same time:
//   node bench/js-socket-client.js BASE CA_FILE TOKEN
// It connects over WebSocket with the token in "authorization", prints {"ready": true}, then listens to
// "bench" events, whose payloads carry {run, count, seq, sentMono}: sentMono is the server's CLOCK_MONOTONIC
// in milliseconds, and arrivals are read off the same clock (process.hrtime). After the last event of a
// run (seq = count - 1) it prints one JSON line:
//   {"run", "latenciesMs": [...], "firstSentMono", "lastSentMono", "lastArrivedMono"}
// A "bench-end" event closes it.

const fs = require('node:fs');
const https = require('node:https');
const path = require('node:path');
const { createRequire } = require('node:module');

const serverRequire = createRequire(path.join(__dirname, '..', 'server', 'package.json'));
const { io } = serverRequire('socket.io-client');

const [base, caFile, token] = process.argv.slice(2);
if (!base || !caFile || !token) {
  console.error('usage: js-socket-client.js BASE CA_FILE TOKEN');
  process.exit(2);
}
const ca = fs.readFileSync(caFile);
const monoMs = () => Number(process.hrtime.bigint()) / 1e6;

function fail(err) {
  console.error(`js-socket-client: ${err && err.message ? err.message : err}`);
  process.exit(1);
}

const socket = io(base, {
  transports: ['websocket'],
  reconnection: false,
  extraHeaders: { authorization: token },
  ca,
  agent: new https.Agent({ ca }),
  forceNew: true,
});
const timer = setTimeout(() => fail(new Error('no connection within 20 s')), 20000);

function end() {
  socket.off('disconnect');
  socket.close();
  process.exit(0);
}

socket.once('connect_error', fail);
socket.once('connect', () => {
  clearTimeout(timer);
  let run = null;
  let latencies = [];
  let firstSent = 0;
  socket.on('bench', (payload) => {
    const arrived = monoMs();
    if (payload.run !== run) {
      run = payload.run;
      latencies = [];
      firstSent = payload.sentMono;
    }
    latencies.push(arrived - payload.sentMono);
    if (payload.seq !== payload.count - 1) return;
    process.stdout.write(
      `${JSON.stringify({ run, latenciesMs: latencies, firstSentMono: firstSent, lastSentMono: payload.sentMono, lastArrivedMono: arrived })}\n`
    );
  });
  socket.on('bench-end', end);
  socket.on('disconnect', () => fail(new Error('disconnected')));
  process.stdout.write(`${JSON.stringify({ ready: true })}\n`);
});
// never outlives a benchmark that went away without saying so
setTimeout(() => fail(new Error('still running after 30 minutes')), 30 * 60 * 1000).unref();
