'use strict';
// The [Storage] values of a vomicam.ini, read the way the program reads its private-profile
// files: sections and keys without regard to case, blanks trimmed, one pair of enclosing quotes
// dropped, the first matching section and key holding.
const fs = require('fs');

function readSection(file, wanted) {
  const text = fs.readFileSync(file, 'utf8').replace(/^\uFEFF/, '');
  const values = {};
  let section = null;
  let seen = false;
  for (const raw of text.split(/\r\n|\r|\n/)) {
    const line = raw.trim();
    const header = /^\[(.*)\]/.exec(line);
    if (header) {
      const name = header[1].trim().toLowerCase();
      section = name === wanted.toLowerCase() && !seen ? name : null;
      if (section) seen = true;
      continue;
    }
    if (section === null) continue;
    const equals = line.indexOf('=');
    if (equals <= 0) continue;
    const key = line.slice(0, equals).trim().toLowerCase();
    let value = line.slice(equals + 1).trim();
    if (value.length >= 2 && (value[0] === '"' || value[0] === "'") && value.at(-1) === value[0])
      value = value.slice(1, -1);
    if (!(key in values)) values[key] = value;
  }
  return values;
}

module.exports = { readSection };
