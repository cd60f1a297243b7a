'use strict';
// Checks the AWS Signature V4 of a request the way the object store does: the client's signed
// headers, the key's canonical form and the payload hash it claims are signed again with the
// known secret by AWS's own signing package, and the two signatures must agree.
const crypto = require('crypto');
const { SignatureV4 } = require('@aws-sdk/signature-v4');

const MAX_SKEW_MS = 15 * 60 * 1000;

// The hash the signing package expects, over node's own crypto.
class Sha256 {
  constructor(secret) {
    this.hash = secret ? crypto.createHmac('sha256', secret) : crypto.createHash('sha256');
  }
  update(data) {
    this.hash.update(data);
  }
  async digest() {
    return new Uint8Array(this.hash.digest());
  }
}

class RequestError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

// Every byte of the UTF-8 form percent-encoded with upper-case hex except A-Za-z0-9-._~ and '/'.
function canonicalPath(rawPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(rawPath);
  } catch {
    throw new RequestError(400, 'InvalidURI', 'Couldn\'t parse the specified URI.');
  }
  return decoded
    .split('/')
    .map(segment =>
      encodeURIComponent(segment).replace(/[!'()*]/g, c => '%' + c.charCodeAt(0).toString(16).toUpperCase()),
    )
    .join('/');
}

function parseAuthorization(header) {
  const match =
    /^AWS4-HMAC-SHA256 +Credential=([^,\s]+), *SignedHeaders=([^,\s]+), *Signature=([0-9a-f]{64})$/.exec(header.trim());
  if (!match) throw new RequestError(400, 'AuthorizationHeaderMalformed', 'The authorization header is malformed.');
  const [accessKeyId, date, region, service, terminator, ...rest] = match[1].split('/');
  if (rest.length || terminator !== 'aws4_request' || service !== 's3')
    throw new RequestError(400, 'AuthorizationHeaderMalformed', 'The credential scope is malformed.');
  return { accessKeyId, date, region, signedHeaders: match[2].split(';'), signature: match[3] };
}

// "20261215T064500Z" as a date, or nothing.
function parseAmzDate(text) {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(text || '');
  return m ? new Date(Date.UTC(+m[1], m[2] - 1, +m[3], +m[4], +m[5], +m[6])) : null;
}

// Verifies the request's signature; the payload hash is checked later, against the body.
// Throws a RequestError saying why a request is refused.
async function verify(req, rawPath, query, account) {
  const auth = parseAuthorization(req.headers.authorization);
  if (auth.accessKeyId !== account.accessKeyId)
    throw new RequestError(403, 'InvalidAccessKeyId', 'The AWS Access Key Id you provided does not exist in our records.');
  if (auth.region !== account.region)
    throw new RequestError(400, 'AuthorizationHeaderMalformed', `The region '${auth.region}' is wrong; expecting '${account.region}'.`);
  for (const name of ['host', 'x-amz-date', 'x-amz-content-sha256'])
    if (!auth.signedHeaders.includes(name))
      throw new RequestError(400, 'AuthorizationHeaderMalformed', `The header '${name}' must be signed.`);
  const signingDate = parseAmzDate(req.headers['x-amz-date']);
  if (!signingDate || req.headers['x-amz-date'].slice(0, 8) !== auth.date)
    throw new RequestError(403, 'AccessDenied', 'The request date does not match the credential scope.');
  if (Math.abs(Date.now() - signingDate.getTime()) > MAX_SKEW_MS)
    throw new RequestError(403, 'RequestTimeTooSkewed', 'The difference between the request time and the current time is too large.');

  const headers = {};
  for (const name of auth.signedHeaders) {
    if (req.headers[name] === undefined)
      throw new RequestError(403, 'SignatureDoesNotMatch', `The signed header '${name}' was not sent.`);
    headers[name] = req.headers[name];
  }
  const signer = new SignatureV4({
    credentials: { accessKeyId: account.accessKeyId, secretAccessKey: account.secretAccessKey },
    region: account.region,
    service: 's3',
    sha256: Sha256,
    uriEscapePath: false,
  });
  const signed = await signer.sign(
    { method: req.method, protocol: 'http:', hostname: headers.host, path: canonicalPath(rawPath), query, headers },
    { signingDate, signableHeaders: new Set(auth.signedHeaders) },
  );
  const expected = /Signature=([0-9a-f]{64})$/.exec(signed.headers.authorization)[1];
  if (!crypto.timingSafeEqual(Buffer.from(expected), Buffer.from(auth.signature)))
    throw new RequestError(403, 'SignatureDoesNotMatch',
      'The request signature we calculated does not match the signature you provided. Check your key and signing method.');
}

// The body's hash against the hash the signature covers.
function verifyPayload(claimed, body) {
  if (claimed === 'UNSIGNED-PAYLOAD') return;
  if (!/^[0-9a-f]{64}$/.test(claimed))
    throw new RequestError(400, 'InvalidArgument', 'x-amz-content-sha256 must be UNSIGNED-PAYLOAD or a SHA-256 in hex.');
  if (crypto.createHash('sha256').update(body).digest('hex') !== claimed)
    throw new RequestError(400, 'XAmzContentSHA256Mismatch', 'The provided x-amz-content-sha256 header does not match what was computed.');
}

module.exports = { verify, verifyPayload, RequestError };
