'use strict';
// The front of the store: maps <bucket>.<host> addresses to path-style requests, lets anonymous
// reads through, and lets a write through only when its signature and payload hash check out.
// The store behind it sees every request unsigned.
const http = require('http');
const { verify, verifyPayload, RequestError } = require('./signature');

const READS = new Set(['GET', 'HEAD', 'OPTIONS']);
const MAX_BODY = 256 * 1024 * 1024;
const HOP_BY_HOP = ['authorization', 'expect', 'connection', 'keep-alive', 'transfer-encoding', 'content-length',
  'te', 'trailer', 'upgrade', 'proxy-connection'];

function errorXml(code, message) {
  const escape = text => String(text).replace(/[<>&]/g, c => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;' })[c]);
  return `<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>${code}</Code><Message>${escape(message)}</Message></Error>`;
}

function answerError(res, error) {
  const status = error instanceof RequestError ? error.status : 500;
  const code = error instanceof RequestError ? error.code : 'InternalError';
  const body = errorXml(code, error.message);
  res.writeHead(status, { 'Content-Type': 'application/xml', 'Content-Length': Buffer.byteLength(body), Connection: 'close' });
  res.end(body);
}

// The bucket named by the host, when the host is <bucket>.<serviceHost>.
function bucketOf(hostHeader, serviceHost) {
  const host = (hostHeader || '').replace(/:\d+$/, '').toLowerCase();
  const suffix = '.' + serviceHost.toLowerCase();
  return host.endsWith(suffix) && host.length > suffix.length ? host.slice(0, -suffix.length) : null;
}

function queryObject(search) {
  const query = {};
  for (const [name, value] of new URLSearchParams(search)) {
    if (name in query) query[name] = [].concat(query[name], value);
    else query[name] = value;
  }
  return query;
}

const tooLarge = () => new RequestError(400, 'EntityTooLarge', 'Your proposed upload exceeds the maximum allowed size.');

// Whether the request carries a body at all, by its framing.
function hasBody(req) {
  return req.headers['transfer-encoding'] !== undefined || Number(req.headers['content-length'] || 0) > 0;
}

// The path-style path, refused when a bucket or key segment, percent-decoded, is empty, "." or
// "..": s3rver keeps objects as files named after their keys, and such a key would reach past
// its folder. A bucket's own address may end in one "/".
function checkedPath(path) {
  let segments;
  try {
    segments = decodeURIComponent(path).split('/').slice(1);
  } catch {
    throw new RequestError(400, 'InvalidURI', 'Couldn\'t parse the specified URI.');
  }
  const [bucket, ...key] = segments;
  const bucketOnly = key.length === 0 || (key.length === 1 && key[0] === '');
  const unsafe = segment => segment === '' || segment === '.' || segment === '..';
  if ((bucket === '' && segments.length > 1) || (bucket !== '' && unsafe(bucket)) || (!bucketOnly && key.some(unsafe)))
    throw new RequestError(400, 'InvalidArgument', 'Bucket and key names may not hold empty, "." or ".." segments.');
  return path;
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', chunk => {
      size += chunk.length;
      if (size > MAX_BODY) {
        req.pause();
        reject(tooLarge());
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// One connection per forwarded request, closed after it, and a length that is exactly the bytes
// sent: nothing a client sends can ever be read by the store as part of another request.
function forward(req, res, backend, path, body) {
  const headers = { ...req.headers, host: `${backend.address}:${backend.port}`, connection: 'close' };
  for (const name of HOP_BY_HOP) delete headers[name];
  headers['content-length'] = String(body ? body.length : 0);
  const options = { host: backend.address, port: backend.port, method: req.method, path, headers, agent: false };
  const out = http.request(options, answer => {
    const answerHeaders = { ...answer.headers };
    for (const name of ['connection', 'keep-alive', 'transfer-encoding']) delete answerHeaders[name];
    res.writeHead(answer.statusCode, answerHeaders);
    answer.pipe(res);
  });
  // Once the store's answer has begun, all that is left to do is to cut it short.
  out.on('error', error => (res.headersSent ? res.destroy() : answerError(res, error)));
  out.end(body);
}

// Answers after the body is in (or was never asked for), so that the client, still sending,
// reads the answer instead of a reset connection; a body over the limit is never read to its end.
function refuse(req, res, error, bodyExpected) {
  if (!bodyExpected || req.complete || req.destroyed || error.code === 'EntityTooLarge') return answerError(res, error);
  req.on('end', () => answerError(res, error));
  req.on('error', () => {});
  req.resume();
}

// options: serviceHost ("s3.localhost"), account {accessKeyId, secretAccessKey, region},
// backend {address, port}, delayMs (how long every write waits before it is answered).
function createFront(options) {
  const handle = async (req, res, continueAsked) => {
    try {
      const queryAt = req.url.indexOf('?');
      const rawPath = queryAt < 0 ? req.url : req.url.slice(0, queryAt);
      const search = queryAt < 0 ? '' : req.url.slice(queryAt);
      const signed = req.headers.authorization !== undefined;
      if (READS.has(req.method) && hasBody(req))
        throw new RequestError(400, 'InvalidRequest', 'A read carries no body.');
      if (Number(req.headers['content-length'] || 0) > MAX_BODY) throw tooLarge();
      const bucket = bucketOf(req.headers.host, options.serviceHost);
      const path = checkedPath((bucket ? '/' + bucket : '') + rawPath) + search;
      if (signed) {
        await verify(req, rawPath, queryObject(search), options.account);
      } else if (!READS.has(req.method)) {
        throw new RequestError(403, 'AccessDenied', 'Anonymous users cannot write to this store.');
      }
      let body = null;
      if (continueAsked) res.writeContinue();
      if (!READS.has(req.method)) {
        body = await readBody(req);
        verifyPayload(req.headers['x-amz-content-sha256'], body);
      } else if (signed) {
        verifyPayload(req.headers['x-amz-content-sha256'], Buffer.alloc(0));
      }
      if (!READS.has(req.method) && options.delayMs > 0) await new Promise(done => setTimeout(done, options.delayMs));
      forward(req, res, options.backend, path, body);
    } catch (error) {
      refuse(req, res, error, !continueAsked);
    }
  };
  const server = http.createServer((req, res) => handle(req, res, false));
  // A client that waits for "100 Continue" is refused before it sends a body.
  server.on('checkContinue', (req, res) => handle(req, res, true));
  return server;
}

module.exports = { createFront };
