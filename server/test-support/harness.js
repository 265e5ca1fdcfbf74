'use strict';

// Starts the server as a child process on a free loopback port and talks to it
// over HTTPS (fetch) and Socket.IO, trusting the certificate made by make-cert.sh.

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const https = require('node:https');
const tls = require('node:tls');
const { io: ioClient } = require('socket.io-client');

const SERVER_DIR = path.join(__dirname, '..');

// Only this test process trusts the self-signed certificate without checks in fetch;
// the socket client gets the certificate as its CA and verifies it.
process.env.NODE_TLS_REJECT_UNAUTHORIZED = '0';

function makeCert() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'standin-cert-'));
  execFileSync(path.join(SERVER_DIR, 'scripts', 'make-cert.sh'), [dir], { stdio: 'ignore' });
  return { dir, cert: path.join(dir, 'cert.pem'), key: path.join(dir, 'key.pem') };
}

/** Starts `node index.js`; resolves once the ready line names the port. */
function startServer({ env = {} } = {}) {
  const certs = makeCert();
  const child = spawn(process.execPath, [path.join(SERVER_DIR, 'index.js')], {
    env: {
      ...process.env,
      STANDIN_HOST: '127.0.0.1',
      STANDIN_PORT: '0',
      STANDIN_TLS_CERT: certs.cert,
      STANDIN_TLS_KEY: certs.key,
      STANDIN_TEST_API: '1',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => {
    err += d;
  });
  return new Promise((resolve, reject) => {
    child.on('exit', (code) => reject(new Error(`server exited with ${code}: ${err}`)));
    child.stdout.on('data', (d) => {
      out += d;
      const hit = /^STANDIN READY port=(\d+)$/m.exec(out);
      if (hit && !child.ready) {
        child.ready = true;
        const port = Number(hit[1]);
        resolve(makeClient({ child, port, certs, output: () => out, errors: () => err }));
      }
    });
  });
}

function makeClient({ child, port, certs, output, errors }) {
  const base = `https://127.0.0.1:${port}`;
  const ca = fs.readFileSync(certs.cert);
  const sockets = [];

  /** A REST call; returns {status, body, text, headers}. */
  async function call(method, p, { body, token, headers = {}, raw } = {}) {
    const h = { ...headers };
    if (token !== undefined) h.Authorization = `Bearer ${token}`;
    const res = await fetch(base + p, {
      method,
      headers: h,
      body: raw !== undefined ? raw : body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    let json = null;
    try {
      json = JSON.parse(text);
    } catch {
      json = undefined;
    }
    return { status: res.status, body: json, text, headers: res.headers };
  }

  const api = (method, p, opts) => call(method, `/api/v1${p}`, opts);
  const test = (method, p, body) => call(method, `/__test${p}`, { body });

  /** A registered account: {user, token, refreshToken, tokenExpires}. */
  async function newUser(username, extra = {}) {
    const r = await test('POST', '/users', { username, ...extra });
    if (r.status !== 200) throw new Error(`cannot make ${username}: ${r.text}`);
    return r.body.data;
  }

  /** A connected socket that records every event it receives. */
  function connect(authorization) {
    return new Promise((resolve, reject) => {
      const socket = ioClient(base, {
        transports: ['websocket'],
        reconnection: false,
        extraHeaders: { authorization },
        ca,
        agent: new https.Agent({ ca }),
        forceNew: true,
      });
      sockets.push(socket);
      socket.received = [];
      socket.onAny((event, payload) => {
        socket.received.push({ event, payload });
        const waiters = socket.waiters || [];
        socket.waiters = waiters.filter((w) => {
          if (w.event !== event) return true;
          w.resolve(payload);
          return false;
        });
      });
      socket.once('connect', () => resolve(socket));
      socket.once('connect_error', (e) => reject(e));
    });
  }

  /** The next (or an already received, not yet taken) event of that name. */
  function nextEvent(socket, event) {
    socket.taken = socket.taken || new Map();
    const from = socket.taken.get(event) || 0;
    const idx = socket.received.findIndex((e, i) => i >= from && e.event === event);
    if (idx >= 0) {
      socket.taken.set(event, idx + 1);
      return Promise.resolve(socket.received[idx].payload);
    }
    return new Promise((resolve) => {
      socket.waiters = socket.waiters || [];
      socket.waiters.push({
        event,
        resolve: (payload) => {
          socket.taken.set(event, socket.received.length);
          resolve(payload);
        },
      });
    });
  }

  /**
   * Waits until every event sent to this user before now has reached the socket: the server keeps
   * the order of events on a socket, so a marker sent last arrives last.
   */
  async function drain(socket, userId) {
    const marker = `marker-${Math.random().toString(16).slice(2)}`;
    const seen = nextEvent(socket, marker);
    await test('POST', '/emit', { userId, event: marker, payload: {} });
    await seen;
    return socket.received.filter((e) => !e.event.startsWith('marker-'));
  }

  /** The raw answer to a WebSocket upgrade with the given headers (for handshake refusals). */
  function rawUpgrade(headers) {
    return new Promise((resolve, reject) => {
      const s = tls.connect({ host: '127.0.0.1', port, ca, servername: 'localhost' }, () => {
        const lines = [
          'GET /socket.io/?EIO=4&transport=websocket HTTP/1.1',
          `Host: 127.0.0.1:${port}`,
          'Connection: Upgrade',
          'Upgrade: websocket',
          'Sec-WebSocket-Version: 13',
          'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==',
          ...Object.entries(headers).map(([k, v]) => `${k}: ${v}`),
          '',
          '',
        ];
        s.write(lines.join('\r\n'));
      });
      let data = '';
      s.on('data', (d) => {
        data += d;
        // An accepted upgrade stays open: its status line and headers are all we need.
        if (/^HTTP\/1\.1 101 /.test(data) && data.includes('\r\n\r\n')) {
          s.destroy();
          resolve(data);
        }
      });
      s.on('end', () => resolve(data));
      s.on('close', () => resolve(data));
      s.on('error', reject);
    });
  }

  async function stop() {
    for (const s of sockets) s.close();
    if (child.exitCode !== null) return child.exitCode;
    const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
    child.kill('SIGTERM');
    const code = await exited;
    fs.rmSync(certs.dir, { recursive: true, force: true });
    return code;
  }

  return { base, port, call, api, test, newUser, connect, nextEvent, drain, rawUpgrade, stop, output, errors };
}

module.exports = { startServer };
