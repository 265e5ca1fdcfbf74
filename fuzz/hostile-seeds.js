'use strict';
// Writes the hostile seeds of the fuzz corpora: the shapes that outside checks have thrown at the client
// (deep, wide, huge, truncated, invalid UTF-8, overflowing numbers) in each target's own framing.
//     node fuzz/hostile-seeds.js
// writes fuzz/corpus/<target>/hostile-*; capture-seeds.js writes the stand-in's real answers beside them.
const fs = require('fs');
const path = require('path');

const corpus = path.join(__dirname, 'corpus');
const b = (...parts) => Buffer.concat(parts.map((p) => (Buffer.isBuffer(p) ? p : typeof p === 'number' ? Buffer.from([p]) : Buffer.from(p, 'utf8'))));
const invalidUtf8 = Buffer.from([0xc3, 0x28, 0xff, 0xfe, 0xed, 0xa0, 0x80, 0xf4, 0x90, 0x80, 0x80, 0xe2, 0x82]);

function write(target, seeds) {
  const dir = path.join(corpus, target);
  fs.mkdirSync(dir, { recursive: true });
  for (const [name, bytes] of Object.entries(seeds)) fs.writeFileSync(path.join(dir, `hostile-${name}`), bytes);
}

const deepArray = '['.repeat(600) + ']'.repeat(600);
const deepObject = '{"a":'.repeat(600) + '1' + '}'.repeat(600);
const tooDeepButClosed = '['.repeat(513) + ']'.repeat(513);
const wide = '{' + Array.from({ length: 600 }, (_, i) => `"k${i}":${i}`).join(',') + '}';
const wideArray = '[' + Array(2000).fill('0').join(',') + ']';
const numbers = '[1e400,-1e400,18446744073709551616,-9223372036854775809,2147483648,-2147483649,3.4028236e38,1e-400,0.1e309]';

const json = {
  'deep-array': deepArray,
  'deep-object': deepObject,
  'depth-513': tooDeepButClosed,
  wide,
  'wide-array': wideArray,
  numbers,
  truncated: '{"message":"OK","data":{"players":[{"userId":"me","tokens":[{"id":',
  'invalid-utf8': b('{"message":"', invalidUtf8, '","data":null}'),
  'lone-surrogate': '{"message":"\\ud800\\udbff x \\udc00"}',
  'duplicate-keys': '{"a":1,"a":2,"a":{"a":3}}',
  bom: b(Buffer.from([0xef, 0xbb, 0xbf]), '{"a":1}'),
  nan: '[NaN, Infinity, -Infinity]',
  'huge-string': '"' + 'x'.repeat(4000) + '"',
  'escapes': '"\\u0000\\u001f\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u200c"',
  'masked-token': '{"token":"abc","refreshToken":"def\\"ghi","otp":123,"inner":"{\\"token\\":\\"x\\"}"}',
};
write('json_reader', json);

write('socketio_packet', {
  'open-overflow': '0{"sid":"s","pingInterval":9223372036854775807,"pingTimeout":9223372036854775807}',
  'open-unsigned': '0{"sid":"s","pingInterval":18446744073709551615,"pingTimeout":1}',
  'open-negative': '0{"sid":"s","pingInterval":-1,"pingTimeout":0,"maxPayload":1e400}',
  'open-float': '0{"sid":"s","pingInterval":25000.5,"pingTimeout":2e4}',
  'open-deep': '0{"sid":"s","pingInterval":1,"pingTimeout":1,"upgrades":' + deepArray + '}',
  'event-deep': '42["match-started",' + deepObject + ']',
  'event-wide': '42["ludo:move-token",' + wide + ']',
  'event-numbers': '42["ludo:roll-dice",{"userId":"me","diceNumber":1e400}]',
  'event-truncated': '42["match-ended",{"players":[',
  'event-name-not-string': '42[1,{}]',
  'event-empty': '42[]',
  'ack-overflow': '4299999999999999999999["x"]',
  'ack-max': '42999999999999999999["x"]',
  binary: '451-["x",{"_placeholder":true,"num":0}]',
  'binary-no-count': '45["x"]',
  namespace: '42/admin,7["x",1]',
  'namespace-no-comma': '40/admin',
  'connect-error': '44{"message":"unauthorised"}',
  'connect-error-string': '44"no"',
  'invalid-utf8': b('42["chat",{"content":"', invalidUtf8, '"}]'),
  ping: '2probe',
  close: '1',
  noop: '6',
  'unknown-type': '9',
  'socketio-unknown': '47',
  'connect-sid': '40{"sid":"abc"}',
});

// WebSocket: two choice bytes (piece size, small limit), then the server's bytes after the upgrade.
const frame = (opcode, payload, { fin = true, mask = null, rsv = 0, len = null } = {}) => {
  const body = Buffer.isBuffer(payload) ? payload : Buffer.from(payload);
  const head = [(fin ? 0x80 : 0) | rsv | opcode];
  const n = len === null ? body.length : len;
  let ext = Buffer.alloc(0);
  if (n < 126) head.push((mask ? 0x80 : 0) | n);
  else if (n < 65536) {
    head.push((mask ? 0x80 : 0) | 126);
    ext = Buffer.alloc(2);
    ext.writeUInt16BE(n);
  } else {
    head.push((mask ? 0x80 : 0) | 127);
    ext = Buffer.alloc(8);
    ext.writeBigUInt64BE(BigInt(n));
  }
  return Buffer.concat([Buffer.from(head), ext, mask ? Buffer.from(mask) : Buffer.alloc(0), body]);
};
const open = '0{"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}';
const closePayload = (code, reason) => {
  const p = Buffer.alloc(2);
  p.writeUInt16BE(code);
  return Buffer.concat([p, Buffer.from(reason)]);
};
write('websocket_frames', {
  session: b(0, 0, frame(1, open), frame(1, '40{"sid":"n"}'), frame(1, '2'), frame(1, '42["x",{}]')),
  'byte-by-byte': b(1, 0, frame(1, open), frame(1, '40')),
  fragmented: b(0, 0, frame(1, '42["chat",{"con', { fin: false }), frame(9, 'ping'), frame(0, 'tent":"hi"}]')),
  'continuation-first': b(0, 0, frame(0, 'x')),
  'close-normal': b(0, 0, frame(1, open), frame(8, closePayload(1000, 'bye'))),
  'close-bad-code': b(0, 0, frame(8, closePayload(1005, ''))),
  'close-one-byte': b(0, 0, frame(8, Buffer.from([3]))),
  'close-invalid-utf8': b(0, 0, frame(8, Buffer.concat([closePayload(1000, ''), invalidUtf8]))),
  'masked-by-server': b(0, 0, frame(1, open, { mask: [1, 2, 3, 4] })),
  reserved: b(0, 0, frame(1, open, { rsv: 0x40 })),
  'length-126': b(0, 0, frame(1, '42["x","' + 'y'.repeat(300) + '"]')),
  'length-huge': b(0, 0, frame(1, 'x', { len: 2 ** 62 })),
  'length-64bit-top': b(0, 0, Buffer.from([0x81, 0x7f, 0x80, 0, 0, 0, 0, 0, 0, 0])),
  'over-small-limit': b(0, 1, frame(1, '42["x","' + 'y'.repeat(100) + '"]')),
  binary: b(0, 0, frame(2, Buffer.from([0, 1, 2, 3]))),
  'invalid-utf8': b(0, 0, frame(1, Buffer.concat([Buffer.from('42["x","'), invalidUtf8, Buffer.from('"]')]))),
  'ping-too-long': b(0, 0, frame(9, 'p'.repeat(200))),
  'control-fragmented': b(0, 0, frame(9, 'p', { fin: false })),
  'unknown-opcode': b(0, 0, frame(3, 'x')),
  truncated: b(0, 0, frame(1, open).slice(0, 20)),
  'upgrade-refused': b(0, 0, 'HTTP/1.1 403 Forbidden\r\nContent-Length: 12\r\n\r\nunauthorised'),
  'upgrade-no-accept': b(0, 0, 'HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n'),
});

// HTTP: one choice byte (bit 7: HEAD; the rest: piece size), then the answer.
const ok = '{"message":"OK","data":true}';
write('http_answer', {
  chunked: b(0, 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{"mes\r\n17\r\nsage":"OK","data":true}\r\n0\r\n\r\n'),
  'chunked-ext-trailer': b(3, 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1c;name=value\r\n' + ok + '\r\n0\r\nX-Trailer: 1\r\n\r\n'),
  'chunk-size-overflow': b(0, 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\nx\r\n0\r\n\r\n'),
  'chunk-over-limit': b(0, 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n900000\r\nx\r\n'),
  'chunked-truncated': b(0, 'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc'),
  'length-huge': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n{}'),
  'length-over-limit': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: 8388609\r\n\r\n{}'),
  'length-and-chunked': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n'),
  'length-twice': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}x'),
  'length-short': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n' + ok),
  'length-negative': b(0, 'HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n'),
  'until-close': b(0, 'HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n' + ok),
  'bad-status': b(0, 'HTTP/1.1 abc OK\r\n\r\n'),
  'status-999': b(0, 'HTTP/1.1 999 Strange\r\nContent-Length: 0\r\n\r\n'),
  'status-099': b(0, 'HTTP/1.1 099 Low\r\nContent-Length: 0\r\n\r\n'),
  'version-2': b(0, 'HTTP/2.0 200 OK\r\nContent-Length: 0\r\n\r\n'),
  'no-reason': b(0, 'HTTP/1.1 204\r\n\r\n'),
  'bare-lf': b(0, 'HTTP/1.1 200 OK\nContent-Length: 2\n\n{}'),
  'obs-fold': b(0, 'HTTP/1.1 200 OK\r\nX-Folded: a\r\n b\r\nContent-Length: 2\r\n\r\n{}'),
  'header-no-colon': b(0, 'HTTP/1.1 200 OK\r\nBroken header\r\nContent-Length: 2\r\n\r\n{}'),
  'invalid-utf8-reason': b(0, 'HTTP/1.1 200 ', invalidUtf8, '\r\nContent-Length: 0\r\n\r\n'),
  'head-with-length': b(0x80, 'HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n'),
  '304-with-length': b(0, 'HTTP/1.1 304 Not Modified\r\nContent-Length: 20\r\n\r\n'),
  '502-html': b(0, 'HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: 37\r\n\r\n<html><body>Bad Gateway</body></html>'),
  '429-retry': b(0, 'HTTP/1.1 429 Too Many Requests\r\nRetry-After: 1\r\nContent-Length: 30\r\n\r\n{"message":"tooManyRequests"}\n'),
  'interim-100': b(0, 'HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}'),
  empty: b(0),
  'nul-in-header': b(0, 'HTTP/1.1 200 OK\r\nX-A: a\0b\r\nContent-Length: 0\r\n\r\n'),
  'many-headers': b(0, 'HTTP/1.1 200 OK\r\n' + Array.from({ length: 300 }, (_, i) => `X-H${i}: ${i}\r\n`).join('') + '\r\n'),
});

write('url', {
  https: 'https://server.test',
  'wss-port-path': 'wss://127.0.0.1:8443/socket.io/?EIO=4&transport=websocket',
  ipv6: 'http://[::1]:3000/a/b?c=d#frag',
  'ipv6-zone': 'http://[fe80::1%25eth0]/',
  'ipv6-mapped': 'https://[::ffff:127.0.0.1]:1/',
  upper: 'HTTPS://EXAMPLE.COM:443/Path',
  userinfo: 'https://user:pass@host/',
  'port-overflow': 'https://host:99999999999999999999/',
  'port-zero': 'https://host:0/',
  'port-empty': 'https://host:/',
  'no-host': 'https:///path',
  'percent-host': 'https://%00%2F/',
  'backslash': 'https://host\\evil.test/',
  'invalid-utf8': b('https://h', invalidUtf8, '/'),
  'persian-host': 'https://سلام.test/مسیر?q=۱',
  'loopback-octal': 'http://0177.0.0.1/',
  'loopback-127-255': 'http://127.255.255.255:80/',
  'space': 'https://host /x',
  'long-path': 'https://host/' + 'a/'.repeat(1000),
  'segment': 'a/b?c#d..%',
});

write('save_file', {
  typed: JSON.stringify({
    'user-access-token': { type: 'string', value: 'v1:AAAA' },
    user_id: { type: 'string', value: 'me' },
    is_friendly_match: { type: 'bool', value: false },
    'music-volume': { type: 'float', value: 0.5 },
    'effects-volume': { type: 'int', value: 1 },
  }),
  'wrong-types': '{"a":{"type":"int","value":"1"},"b":{"type":"bool","value":1},"c":{"type":"float","value":"x"},"d":{"type":"blob","value":1},"e":{"value":1},"f":1}',
  'int-overflow': '{"a":{"type":"int","value":2147483648},"b":{"type":"int","value":-2147483649},"c":{"type":"int","value":1.5}}',
  'float-overflow': '{"a":{"type":"float","value":1e39},"b":{"type":"float","value":3.4028235e38},"c":{"type":"float","value":1e400}}',
  'not-object': '[1,2,3]',
  truncated: '{"a":{"type":"string","value":"abc',
  deep: '{"a":{"type":"string","value":' + deepArray + '}}',
  wide,
  'invalid-utf8-key': b('{"', invalidUtf8, '":{"type":"string","value":"x"}}'),
  'duplicate-keys': '{"a":{"type":"int","value":1},"a":{"type":"string","value":"x"}}',
  empty: '',
  nul: b('{"a":{"type":"string","value":"x"}}', 0, 'junk'),
});

const key32 = Buffer.alloc(32, 7);
write('key_file', {
  valid: b(0, key32),
  'valid-with-token': b(0, key32, 0, 'v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA'),
  short: b(0, Buffer.alloc(31, 1)),
  long: b(0, Buffer.alloc(33, 1)),
  empty: b(0),
  'world-readable': b(2, key32),
  missing: b(1),
  'token-bad-base64': b(0, key32, 0, 'v1:****'),
  'token-no-prefix': b(0, key32, 0, 'plain-token'),
  'token-short': b(0, key32, 0, 'v1:AAAA'),
  'token-invalid-utf8': b(0, key32, 0, 'v1:', invalidUtf8),
});

// Rich text: one choice byte (bit 0: rich text off; then the direction), runs cut at \x01.
write('rich_text', {
  name: b(0, 'Sara', 1, ' <sprite=1>'),
  tags: b(0, '<b>bold</b> <i>it</i> <color=#ff0000>red</color> <color=#00ff0080>a</color> <size=+2>s</size><br>x'),
  sprites: b(0, '<sprite index=0> <sprite=1> <sprite=99999999999999999999> <sprite=-1> <sprite index=>'),
  noparse: b(0, '<noparse><b>literal</b></noparse> <noparse>open'),
  persian: b(0, 'سلام دنیا! (خوش آمدید) ۱۲۳ abc'),
  mixed: b(2, 'abc سلام 123 def [مرحله] <b>بازی</b> x', 1, '<sprite=0>', 0x1, 'رها'),
  controls: b(0, '\u202eevil\u202c \u2066iso\u2069 \u200f\u200e \u200c\u200d'),
  unclosed: b(0, '<b<i><color=#zzz>< <>< /b></b></i></color></size>'),
  'deep-tags': b(0, '<b>'.repeat(500) + 'x'),
  'many-breaks': b(4, 'a<br>'.repeat(300)),
  'invalid-utf8': b(0, 'a', invalidUtf8, '<b>', invalidUtf8, 1, '<i>', invalidUtf8),
  'lam-alef': b(0, 'لا لأ لإ لآ ـــ ء'),
  'arabic-numbers': b(0, '٠١٢ ۰۱۲ 1,234.5%'),
  'plain-off': b(1, '<b>shown</b>', 1, '<b>also</b>'),
  surrogates: b(0, Buffer.from([0xed, 0xa0, 0x80, 0xed, 0xbf, 0xbf])),
  'huge-run': b(0, 'س'.repeat(1500)),
});

// Text: one byte (the cut length), then the text.
write('text', {
  iso: b(5, '2026-12-27T05:21:07.123Z'),
  'iso-offset': b(5, '2026-12-27T05:21:07+03:30'),
  'iso-fraction': b(5, '2026-12-27T05:21:07.1234567-14:00'),
  spaced: b(5, '2026-12-27 05:21:07'),
  date: b(5, '2026-12-27'),
  'year-huge': b(5, '+275760-09-13T00:00:00Z'),
  'year-overflow': b(5, '99999999999999999999-01-01'),
  'feb-30': b(5, '2026-02-30'),
  leap: b(5, '2024-02-29T23:59:60Z'),
  'trim': b(3, '\u3000\u00a0 \t abc \u2028\u200c'),
  'invalid-utf8': b(2, invalidUtf8),
  persian: b(4, 'سلام دنیا ۱۲۳'),
  controls: b(0, '\u0000\u0001\u001b[31m\u007f'),
  'int64-min': b(0, Buffer.from([0, 0, 0, 0, 0, 0, 0, 0x80])),
});

// Server models: one byte (the reader of server_models.cpp), then the body.
write('server_models', {
  'envelope-html': b(0, '<html><body>502 Bad Gateway</body></html>'),
  'envelope-no-message': b(0, '{"data":true}'),
  'envelope-message-number': b(0, '{"message":1,"data":true}'),
  'envelope-deep': b(0, '{"message":"OK","data":' + deepArray + '}'),
  'profile-numbers': b(6, '{"message":"OK","data":{"id":"u","username":"x","xp":1e400,"coins":18446744073709551616}}'),
  'player-int-overflow': b(3, '{"message":"OK","data":{"id":"u","username":"x","xp":9223372036854775808,"coins":2147483648}}'),
  'stats-wide': b(18, '{"message":"OK","data":[' + Array(300).fill('{"gameId":"g","wins":1,"totalLoses":2147483647}').join(',') + ']}'),
  'games-not-array': b(17, '{"message":"OK","data":{}}'),
  'leaderboard-nulls': b(19, '{"message":"OK","data":[null,{"user":null,"xp":null}]}'),
  'rank-float': b(20, '{"message":"OK","data":{"rank":1.5,"xp":-2147483649}}'),
  'chat-invalid-utf8': b(12, '{"message":"OK","data":{"content":"', invalidUtf8, '"}}'),
  'chat-deep': b(32, '{"content":"x","sender":' + deepObject + '}'),
  'match-start-wide': b(27, '{"id":"m1","users":[' + Array(200).fill('{"id":"u","username":"x"}').join(',') + ']}'),
  'match-end-numbers': b(28, '{"players":[{"id":"me","score":1e400,"result":"WIN","xp":2147483648,"coins":-1}]}'),
  'match-end-enum': b(28, '{"players":[{"id":"me","result":"SOMETHING_ELSE"}]}'),
  'last-results': b(33, '{"coins":2147483647,"xp":-2147483648}'),
  'version-long': b(2, '1.2.3.4.5.6.99999999999999999999'),
  'version-ok': b(2, '0.1.0'),
  'settings-truncated': b(1, '{"message":"OK","data":{"minVersion":"0.1'),
  'subscription-dates': b(25, '{"message":"OK","data":{"expiresAt":"+275760-09-13T00:00:00Z","startedAt":"garbage"}}'),
});

// Games: one byte (the mode), then lines (see fuzz/support/MatchHarness.h).
const users = '[{"id":"me","username":"Me","isVip":false,"xp":100,"userProfile":{}},{"id":"opp","username":"Rival","isVip":true,"xp":5,"userProfile":{}}]';
const start = `match-started {"id":"m1","game":{"id":"g1","name":"X"},"status":"IN_PROGRESS","users":${users}}`;
const end = 'match-ended {"players":[{"id":"me","score":3,"result":"WIN","xp":10,"coins":50},{"id":"opp","score":1,"result":"LOSE","xp":1,"coins":0}]}';
const lines = (...l) => b(0, l.join('\n') + '\n');
const common = {
  'start-end': lines(start, 'wait 2', end, 'wait 5'),
  'user-left': lines(start, 'wait 1', 'user-left {"userId":"opp"}', 'wait 10'),
  'turn-unknown': lines(start, 'change-turn-user {"userId":"nobody"}', 'change-turn-user {"userId":18446744073709551616}', 'wait 20'),
  'start-deep': lines('match-started ' + deepObject, 'wait 1'),
  'start-wide': lines(`match-started {"id":"m1","users":[${Array(100).fill('{"id":"u","username":"x"}').join(',')}]}`, 'wait 1'),
  'start-twice': lines(start, start, 'wait 3', end, end),
  'end-numbers': lines(start, 'match-ended {"players":[{"id":"me","score":1e400,"result":"WIN","xp":2147483648,"coins":-2147483649}]}'),
  'chat': lines(start, 'in-game-chat-message {"content":"<b>hi</b> سلام","user":{"id":"opp","username":"Rival"}}', 'wait 2'),
  'invalid-utf8': b(0, start + '\nchange-turn-user {"userId":"', invalidUtf8, '"}\nwait 1\n'),
};
const games = {
  game_ludo: {
    word: 'ludo',
    info: '{"message":"OK","data":{"players":[{"userId":"me","tokens":[{"id":"me0","position":-1},{"id":"me1","position":-1},{"id":"me2","position":-1},{"id":"me3","position":-1}]},{"userId":"opp","tokens":[{"id":"opp0","position":-1},{"id":"opp1","position":-1},{"id":"opp2","position":-1},{"id":"opp3","position":-1}]}],"turnUserId":"me"}}',
    moves: ['ludo:roll-dice {"userId":"me","diceNumber":6}', 'tap dice', 'ludo:move-token {"userId":"opp","tokenId":"opp0","toPosition":99999}', 'ludo:roll-dice {"userId":"opp","diceNumber":2147483647}', 'ludo:move-token {"userId":"opp","tokenId":"opp1","toPosition":-2147483648}', 'ludo:knock-off-token {"token":{"id":"me0"}}', 'ludo:roll-dice {"userId":"me","diceNumber":0}'],
  },
  game_snakes_and_ladders: {
    word: 'snake-ladder',
    info: '{"message":"OK","data":{"boardPreset":"classic","turnUserId":"me"}}',
    moves: ['snake-ladder:roll-dice {"userId":"me","diceNumber":6}', 'tap dice', 'snake-ladder:move-token {"userId":"opp","toPosition":2147483647}', 'snake-ladder:roll-dice {"userId":"opp","diceNumber":-1}', 'snake-ladder:move-token {"userId":"me","toPosition":-5}'],
  },
  game_morabaraba: {
    word: 'morabaraba',
    info: '{"message":"OK","data":{"turnUserId":"me","cows":[]}}',
    moves: ['morabaraba:add-cows {"userId":"opp","position":9}', 'morabaraba:add-cows {"userId":"opp","position":2147483647}', 'morabaraba:move-cow {"userId":"opp","from":1,"to":-1}', 'morabaraba:drop-cow {"userId":"opp","position":25}', 'change-turn-user {"userId":"me"}', 'tap 5'],
  },
  game_dots_and_boxes: {
    word: 'dot-and-box',
    info: '{"message":"OK","data":{"turnUserId":"me","lines":[]}}',
    moves: ['dot-and-box:add-line {"userId":"opp","line":{"start":{"x":0,"y":0},"end":{"x":0,"y":1}}}', 'dot-and-box:add-line {"userId":"opp","line":{"start":{"x":2147483647,"y":-1},"end":{"x":4,"y":99}}}', 'change-turn-user {"userId":"me"}', 'dot-and-box:add-line {"userId":"opp","line":{"start":{"x":0,"y":0},"end":{"x":3,"y":3}}}'],
  },
  game_esmfamil: {
    word: 'esm-famil',
    info: '{"message":"OK","data":{}}',
    moves: ['esm-famil:start-round {"round":1,"latter":"ب","subjects":[{"id":"s1","title":"نام"},{"id":"s2","title":"فامیل"}]}', 'wait 30', 'esm-famil:get-answers-from-clients {"matchId":"m1","user":{"id":"me"}}', 'esm-famil:start-voting {"round":1,"answers":[{"id":"a1","userId":"opp","subjectId":"s1","answer":"بابک"}]}', 'esm-famil:round-results {"round":1,"results":[{"userId":"me","score":2147483647}]}', 'esm-famil:start-round {"round":2147483648,"latter":"' + 'x'.repeat(100) + '"}', 'esm-famil:start-round {"round":"not a round"}'],
  },
};
for (const [target, g] of Object.entries(games)) {
  const info = `http GET /api/v1/${g.word}/m1 200 ${g.info}`;
  write(target, {
    ...common,
    moves: lines(info, start, 'wait 1', ...g.moves, 'wait 5', end),
    'info-deep': lines(`http GET /api/v1/${g.word}/m1 200 {"message":"OK","data":${deepObject}}`, start, 'wait 3'),
    'info-html': lines(`http GET /api/v1/${g.word}/m1 502 <html>Bad Gateway</html>`, start, 'wait 3'),
    'info-numbers': lines(`http GET /api/v1/${g.word}/m1 200 {"message":"OK","data":{"turnUserId":1e400,"players":[{"userId":"me","tokens":[{"id":"t","position":2147483648}]}]}}`, start, 'wait 3'),
    'move-error': lines(info, start, `http POST /api/v1/${g.word}/m1/roll-dice 500 {"message":"boom"}`, ...g.moves.slice(0, 2), 'wait 20'),
  });
}
