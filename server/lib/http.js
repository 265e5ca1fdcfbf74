'use strict';

// Request plumbing shared by every call: the envelope, JSON bodies, logging,
// injected faults and the bearer gate.

const express = require('express');
const { ApiError, isPlainObject, maskSecrets } = require('./util');

const BODY_LIMIT = '1mb';

function sendEnvelope(res, status, message, data) {
  res.locals.code = message;
  if (status === 429) res.set('Retry-After', '1');
  res.status(status).json({ message, data: data === undefined ? null : data });
}

const sendError = (res, status, code) => sendEnvelope(res, status, code, null);

/**
 * Wraps a handler: its return value is the data of a success envelope (with `status`),
 * an ApiError becomes an error envelope, anything else a 500.
 */
function handler(fn, status = 200) {
  return async (req, res, next) => {
    try {
      const data = await fn(req, res);
      if (!res.headersSent) sendEnvelope(res, status, 'OK', data);
    } catch (err) {
      next(err);
    }
  };
}

/** Runs `fn` once the answer of this request has been written. */
function afterAnswer(res, fn) {
  res.locals.after.push(fn);
}

/**
 * First middleware: writes the log line when the answer is done, and holds the
 * answer when an injected delay asks for it.
 */
function requestLog(store, { quietPaths = [] } = {}) {
  return (req, res, next) => {
    const reqPath = req.path;
    res.locals.after = [];
    res.locals.delayMs = 0;
    const end = res.end;
    const writeLog = () => {
      if (quietPaths.includes(reqPath)) return;
      const userId = res.locals.userId || null;
      const code = res.locals.code || null;
      store.logRequest({
        method: req.method,
        path: reqPath,
        status: res.statusCode,
        code,
        userId,
        body: req.jsonBody === undefined ? null : maskSecrets(req.jsonBody),
      });
      console.log(`${req.method} ${reqPath} ${res.statusCode} user=${userId || '-'} code=${code || '-'}`);
    };
    // The log entry is written with the answer, so that it comes before the events sent after the answer.
    res.end = function heldEnd(...args) {
      const finish = () => {
        end.apply(res, args);
        writeLog();
        for (const fn of res.locals.after.splice(0)) {
          try {
            fn();
          } catch (err) {
            console.error(`after-answer step of ${req.method} ${reqPath} failed: ${err.stack || err}`);
          }
        }
      };
      if (res.locals.delayMs > 0) setTimeout(finish, res.locals.delayMs);
      else finish();
      return res;
    };
    next();
  };
}

const DEFAULT_CODES = {
  400: 'badRequest',
  401: 'ERR_UNAUTHORIZED',
  403: 'forbidden',
  404: 'notFound',
  409: 'conflict',
  413: 'payloadTooLarge',
  429: 'tooManyRequests',
  500: 'internalError',
  502: 'badGateway',
  503: 'serviceUnavailable',
  504: 'gatewayTimeout',
};

function htmlPage(status) {
  const title = `${status} ${require('http').STATUS_CODES[status] || 'Error'}`;
  return `<!DOCTYPE html>\n<html><head><title>${title}</title></head><body><h1>${title}</h1><hr><p>gateway</p></body></html>\n`;
}

/** Applies a fault injected with /__test/inject to the next matching requests. */
function faultInjection(store) {
  return (req, res, next) => {
    const i = store.injections.findIndex(
      (inj) =>
        (inj.path === req.path || `/api/v1${inj.path}` === req.path) &&
        (!inj.method || inj.method.toUpperCase() === req.method)
    );
    if (i < 0) return next();
    const inj = store.injections[i];
    inj.count -= 1;
    if (inj.count <= 0) store.injections.splice(i, 1);
    if (inj.delayMs) res.locals.delayMs = inj.delayMs;
    if (inj.status === undefined || inj.status === null) return next();
    if (inj.html) {
      res.locals.code = null;
      if (inj.status === 429) res.set('Retry-After', '1');
      res.status(inj.status).type('html').send(htmlPage(inj.status));
      return undefined;
    }
    sendError(res, inj.status, inj.code || DEFAULT_CODES[inj.status] || 'error');
    return undefined;
  };
}

/** Reads the body of every method as JSON; no body is {}. */
function jsonBody() {
  const raw = express.raw({ type: () => true, limit: BODY_LIMIT });
  return (req, res, next) => {
    raw(req, res, (err) => {
      if (err) return next(err);
      const buf = Buffer.isBuffer(req.body) ? req.body : null;
      const text = buf ? buf.toString('utf8') : '';
      if (text.trim() === '') {
        req.jsonBody = {};
      } else {
        try {
          req.jsonBody = JSON.parse(text);
        } catch {
          req.jsonBody = undefined;
          return sendError(res, 400, 'invalidJson');
        }
        if (!isPlainObject(req.jsonBody)) return sendError(res, 400, 'invalidJson');
      }
      req.body = req.jsonBody;
      return next();
    });
  };
}

/** The bearer gate: `Authorization: Bearer <live access token>`. */
function bearer(store) {
  return (req, res, next) => {
    const header = req.get('authorization');
    const token = typeof header === 'string' && header.startsWith('Bearer ') ? header.slice(7) : null;
    const user = token ? store.userByAccess(token) : null;
    if (!user) return sendError(res, 401, 'ERR_UNAUTHORIZED');
    req.user = user;
    req.accessToken = token;
    res.locals.userId = user.id;
    return next();
  };
}

function notFound(req, res) {
  sendError(res, 404, 'routeNotFound');
}

// eslint-disable-next-line no-unused-vars
function errorHandler(err, req, res, next) {
  if (res.headersSent) return undefined;
  if (err instanceof ApiError) return sendError(res, err.status, err.code);
  if (err && err.type === 'entity.too.large') return sendError(res, 413, 'payloadTooLarge');
  if (err && err.status >= 400 && err.status < 500) return sendError(res, err.status, 'badRequest');
  console.error(`${req.method} ${req.originalUrl.split("?")[0]} failed: ${(err && err.stack) || err}`);
  return sendError(res, 500, 'internalError');
}

module.exports = {
  handler,
  afterAnswer,
  sendEnvelope,
  sendError,
  requestLog,
  faultInjection,
  jsonBody,
  bearer,
  notFound,
  errorHandler,
};
