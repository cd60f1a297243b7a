'use strict';
// The object store of development, tests and the demo: s3rver on a private port, behind our
// front on 127.0.0.1:<port>. Prints "listening on <service host>:<port>" when ready.
//
//   node main.js [--port 4569] [--config ./vomicam.ini] [--host s3.localhost] [--data folder]
//                [--delay-ms 0] [--stop-with-parent no]
//
// --port 0 takes a free port. The access key, secret and region are the [Storage] values of
// the configuration file. Without --data the objects live in a fresh folder removed at exit.
// It stops on SIGTERM or SIGINT, and with --stop-with-parent yes also when the program that
// started it ends.
const fs = require('fs');
const os = require('os');
const path = require('path');
const S3rver = require('s3rver');
const { createFront } = require('./front');
const { readSection } = require('./ini');

const BUCKETS = ['kestro-release', 'kestro-thumb-release'];

function parseArguments(argv) {
  const options = { port: '4569', config: './vomicam.ini', host: 's3.localhost', data: '', 'delay-ms': '0',
                    'stop-with-parent': 'no' };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!argv[i].startsWith('--') || !(name in options) || i + 1 >= argv.length)
      throw new Error(`unknown option or missing value: ${argv[i]}`);
    options[name] = argv[i + 1];
  }
  if (!['yes', 'no'].includes(options['stop-with-parent']))
    throw new Error(`--stop-with-parent is yes or no, not ${options['stop-with-parent']}`);
  return options;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const storage = readSection(options.config, 'Storage');
  const account = {
    accessKeyId: storage.accesskeyid || '',
    secretAccessKey: storage.accesskeysecret || '',
    region: storage.region || 'us-east-1',
  };
  if (!account.accessKeyId || !account.secretAccessKey)
    throw new Error(`${options.config}: [Storage] AccessKeyId and AccessKeySecret are needed`);

  const temporary = !options.data;
  const directory = options.data || fs.mkdtempSync(path.join(os.tmpdir(), 'objectstore-'));
  const store = new S3rver({
    address: '127.0.0.1',
    port: 0,
    silent: true,
    directory,
    vhostBuckets: false,
    configureBuckets: BUCKETS.map(name => ({ name })),
  });
  const backend = await store.run();

  const front = createFront({ serviceHost: options.host, account, backend, delayMs: Number(options['delay-ms']) });
  front.listen(Number(options.port), '127.0.0.1', () => {
    process.stdout.write(`listening on ${options.host}:${front.address().port}\n`);
  });
  front.on('error', error => {
    process.stderr.write(`objectstore: ${error.message}\n`);
    process.exit(1);
  });

  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    front.close();
    store.close(() => {
      if (temporary) fs.rmSync(directory, { recursive: true, force: true });
      process.exit(0);
    });
    front.closeAllConnections();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  // A test that crashed never stops its store: asked to, it goes when its starter goes.
  if (options['stop-with-parent'] === 'yes') {
    const parent = process.ppid;
    setInterval(() => process.ppid !== parent && stop(), 1000).unref();
  }
}

main().catch(error => {
  process.stderr.write(`objectstore: ${error.message}\n`);
  process.exit(1);
});
