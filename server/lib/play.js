'use strict';

// Play calls of Ludo, Snakes and Ladders, Morabaraba and Dots and Boxes.
// Only ranges and turns are checked, never the rules of the games: the clients play them.

const { handler } = require('./http');
const { fail, isInt } = require('./util');

const inRange = (v, min, max) => isInt(v) && v >= min && v <= max;

function playRoutes({ auth, store, rt, kit }) {
  const humansIn = (m) => kit.stillIn(m);

  // ----- Ludo -----

  const LUDO = 'MENCH';
  const TOKEN_ID = /^(.*)([0-3])$/;
  // Positions 0-15 are the home spots of the four colours; the track and the home columns follow.
  const LUDO_HOME_SPOTS = 16;

  /** The player whose token this is (a bot's in a bot match), or null for no token of the match. */
  function tokenOwner(m, tokenId) {
    const hit = TOKEN_ID.exec(tokenId);
    if (!hit) return null;
    const owner = hit[1];
    if (m.users.includes(owner)) return owner;
    if (m.isBot && /^Bot \d{1,2}$/.test(owner)) return owner;
    return null;
  }

  auth.get(
    '/ludo/:m',
    handler((req) => {
      const m = kit.playMatch(req, LUDO, { anyState: true });
      const tokens = m.state.tokens || {};
      return {
        players: humansIn(m).map((userId) => ({
          userId,
          tokens: [0, 1, 2, 3].map((k) => {
            const id = `${userId}${k}`;
            return { id, position: tokens[id] === undefined ? -1 : tokens[id] };
          }),
        })),
        turnUserId: m.turn,
      };
    })
  );

  auth.post(
    '/ludo/:m/roll-dice',
    handler((req) => {
      const m = kit.playMatch(req, LUDO, { turn: true });
      const diceNumber = store.drawDie(m.id);
      rt.toUsers(humansIn(m), 'ludo:roll-dice', { userId: req.user.id, diceNumber });
      return true;
    })
  );

  auth.post(
    '/ludo/:m/tokens/:tokenId/move',
    handler((req) => {
      const m = kit.playMatch(req, LUDO);
      const uid = req.user.id;
      const { tokenId } = req.params;
      const { toPosition, shouldChangeTurn } = req.body;
      if (!inRange(toPosition, 0, 91)) fail(400, 'invalidPosition');
      const owner = tokenOwner(m, tokenId);
      if (!owner) fail(400, 'invalidToken');
      m.state.tokens[tokenId] = toPosition;
      rt.toUsers(kit.others(m, uid), 'ludo:move-token', { userId: uid, tokenId, toPosition });
      // No move of the game ends on a home spot: a token posted there is a captured token going home, which
      // every client that replays the capture posts, the victim's own client included, and by then that
      // client may already hold the turn. Such a post never passes the turn.
      const returnsHome = toPosition < LUDO_HOME_SPOTS;
      // Only the holder's move of its own token passes the turn; the mover raises its own turn change.
      if (!returnsHome && owner === uid && m.turn === uid && !m.isBot) {
        const next = shouldChangeTurn === false ? uid : kit.nextAfter(m, uid);
        kit.passTurn(
          m,
          next,
          humansIn(m).filter((id) => id !== uid || store.config.turnEventToMover)
        );
      }
      return true;
    })
  );

  auth.post(
    '/ludo/:m/skip-turn',
    handler((req) => {
      const m = kit.playMatch(req, LUDO, { turn: true });
      kit.passTurn(m, kit.nextAfter(m, req.user.id), humansIn(m));
      return true;
    })
  );

  // ----- Snakes and Ladders -----

  const SNL = 'SNEKE_LADDER';

  auth.get(
    '/snake-ladder/:m',
    handler((req) => {
      const m = kit.playMatch(req, SNL, { anyState: true });
      return { boardPreset: m.state.preset || store.config.snlPresets[0], turnUserId: m.turn };
    })
  );

  auth.post(
    '/snake-ladder/:m/roll-dice',
    handler((req) => {
      const m = kit.playMatch(req, SNL, { turn: true });
      const diceNumber = store.drawDie(m.id);
      rt.toUsers(humansIn(m), 'snake-ladder:roll-dice', { userId: req.user.id, diceNumber });
      return true;
    })
  );

  auth.post(
    '/snake-ladder/:m/tokens/move',
    handler((req) => {
      const m = kit.playMatch(req, SNL, { turn: true });
      const uid = req.user.id;
      const { playerGotSix, toPosition } = req.body;
      if (!inRange(toPosition, 1, 100)) fail(400, 'invalidPosition');
      rt.toUsers(kit.others(m, uid), 'snake-ladder:move-token', { userId: uid, toPosition });
      if (playerGotSix !== true) kit.passTurn(m, kit.nextAfter(m, uid), humansIn(m));
      return true;
    })
  );

  auth.post(
    '/snake-ladder/:m/skip-turn',
    handler((req) => {
      const m = kit.playMatch(req, SNL, { turn: true });
      kit.passTurn(m, kit.nextAfter(m, req.user.id), humansIn(m));
      return true;
    })
  );

  // ----- Morabaraba -----

  const MORA = 'MORABARABA';
  const point = (v) => inRange(v, 1, 24);

  auth.get(
    '/morabaraba/:m',
    handler((req) => {
      const m = kit.playMatch(req, MORA, { anyState: true });
      return {
        players: humansIn(m).map((userId) => ({ userId, initialCows: 12, score: 0 })),
        turnUserId: m.turn,
      };
    })
  );

  auth.post(
    '/morabaraba/:m/cows',
    handler((req) => {
      const m = kit.playMatch(req, MORA, { turn: true });
      const uid = req.user.id;
      const { position, hasCompletedMill } = req.body;
      if (!point(position)) fail(400, 'invalidPosition');
      rt.toUsers(kit.others(m, uid), 'morabaraba:add-cows', { userId: uid, position });
      if (hasCompletedMill !== true) kit.passTurn(m, kit.nextAfter(m, uid), humansIn(m));
      return true;
    })
  );

  auth.post(
    '/morabaraba/:m/cows/move',
    handler((req) => {
      const m = kit.playMatch(req, MORA, { turn: true });
      const uid = req.user.id;
      const { fromPosition, toPosition, hasCompletedMill } = req.body;
      if (!point(fromPosition) || !point(toPosition)) fail(400, 'invalidPosition');
      rt.toUsers(kit.others(m, uid), 'morabaraba:move-cow', { userId: uid, fromPosition, toPosition });
      if (hasCompletedMill !== true) kit.passTurn(m, kit.nextAfter(m, uid), humansIn(m));
      return true;
    })
  );

  auth.post(
    '/morabaraba/:m/cows/drop',
    handler((req) => {
      const m = kit.playMatch(req, MORA, { turn: true });
      const uid = req.user.id;
      const { position } = req.body;
      if (!point(position)) fail(400, 'invalidPosition');
      const opponentId = m.users.find((id) => id !== uid) || null;
      rt.toUsers(kit.others(m, uid), 'morabaraba:drop-cow', { userId: uid, opponentId, position });
      kit.passTurn(m, kit.nextAfter(m, uid), humansIn(m));
      return true;
    })
  );

  // ----- Dots and Boxes -----

  const DOTS = 'DOT_LINE';

  auth.get(
    '/dot-and-box/:m',
    handler((req) => {
      const m = kit.playMatch(req, DOTS, { anyState: true });
      return { players: humansIn(m).map((userId) => ({ userId, score: 0 })), turnUserId: m.turn };
    })
  );

  auth.post(
    '/dot-and-box/:m/lines',
    handler((req) => {
      const m = kit.playMatch(req, DOTS, { turn: true });
      const uid = req.user.id;
      const { posX, posY, direction, hasCompletedBox } = req.body;
      // [R, C]: R dots along x, C along y. Horizontal (x, y) joins dot (x, y) to (x + 1, y), vertical
      // (x, y) joins dot (x, y) to (x, y + 1).
      const [rows, cols] = store.config.dotsGrid;
      const ok =
        (direction === 'HORIZONTAL' && inRange(posX, 0, rows - 2) && inRange(posY, 0, cols - 1)) ||
        (direction === 'VERTICAL' && inRange(posX, 0, rows - 1) && inRange(posY, 0, cols - 2));
      if (!ok) fail(400, 'invalidLine');
      const key = `${direction}:${posX}:${posY}`;
      if (m.state.lines.has(key)) fail(409, 'lineAlreadyDrawn');
      m.state.lines.add(key);
      rt.toUsers(kit.others(m, uid), 'dot-and-box:add-line', {
        userId: uid,
        posX,
        posY,
        direction,
        hasCompletedBox: hasCompletedBox === true,
      });
      if (hasCompletedBox !== true) kit.passTurn(m, kit.nextAfter(m, uid), humansIn(m));
      return true;
    })
  );
}

module.exports = { playRoutes };
