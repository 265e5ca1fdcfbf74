'use strict';

// Matches: the match record and its turn order, matchmaking (public, friendly,
// with bots), leaving, in-match chat and the end report.

const { handler, afterAnswer } = require('./http');
const rec = require('./records');
const { GAME_WORDS } = require('./store');
const { fail, newId, isoNow, isPlainObject, isInt, charLength } = require('./util');

const TWO_ONLY = new Set(['morabaraba', 'dot-and-box']);
const RESULTS = new Set(['WIN', 'DRAW', 'LOSE']);
const XP_FOR = { WIN: 20, DRAW: 10, LOSE: 5 };
const BOT_ID = /^Bot \d{1,2}$/;

/** Match helpers shared by the play calls of every game. */
function createMatchKit(store, rt) {
  const stillIn = (m) => m.users.filter((id) => !m.left.has(id));

  /** The next player in match order after `userId`, skipping those who left; `userId` when nobody else is in. */
  function nextAfter(m, userId) {
    const i = m.users.indexOf(userId);
    for (let k = 1; k <= m.users.length; k++) {
      const id = m.users[(i + k) % m.users.length];
      if (!m.left.has(id)) return id;
    }
    return userId;
  }

  function newMatch({ game, users, n, isFriendly = false, isBot = false }) {
    const m = {
      id: newId(),
      game,
      status: 'PENDING',
      users: users.slice(),
      everUsers: new Set(users),
      left: new Set(),
      n,
      isFriendly,
      isBot,
      turn: null,
      invitations: new Set(),
      state: {},
      createdAt: isoNow(),
    };
    store.matches.set(m.id, m);
    return m;
  }

  function initGameState(m) {
    const word = Object.keys(GAME_WORDS).find((w) => GAME_WORDS[w] === m.game);
    if (word === 'ludo') m.state.tokens = {};
    if (word === 'snake-ladder') {
      const presets = store.config.snlPresets;
      m.state.preset = presets[store.snlCounter++ % presets.length];
    }
    if (word === 'dot-and-box') m.state.lines = new Set();
    if (word === 'esm-famil') m.state.esm = { rounds: [], phase: 'none' };
  }

  /** Fills a match: IN_PROGRESS, every human pays the cost, and "match-started" goes to each player. */
  function startMatch(m, res = null) {
    m.status = 'IN_PROGRESS';
    m.turn = m.users[0];
    m.startedAt = isoNow();
    const game = store.gameByName(m.game);
    for (const id of m.users) {
      const u = store.user(id);
      if (u) u.coins -= game.cost;
      store.leaveQueue(id);
    }
    initGameState(m);
    const announce = () =>
      rt.toUsers(m.users, 'match-started', {
        id: m.id,
        game: rec.game(store, m.game),
        status: 'IN_PROGRESS',
        users: m.users.map((id) => rec.userProfile(store, store.anyUser(id))),
      });
    if (res) afterAnswer(res, announce);
    else announce();
  }

  /** Withdraws a PENDING friendly match: it can no longer be joined and its invitations are deleted. */
  function withdraw(m) {
    m.status = 'FINISHED';
    m.withdrawn = true;
    for (const msgId of m.invitations) {
      const msg = store.messages.get(msgId);
      if (!msg) continue;
      store.messages.delete(msgId);
      const chat = store.chats.get(msg.chatId);
      if (chat) chat.messages = chat.messages.filter((id) => id !== msgId);
      rt.toChat(msg.chatId, 'chat-delete-message', { messageId: msgId });
    }
    m.invitations.clear();
  }

  /** Leaves a pending friendly match (the creator withdraws it); returns whether the user was in one. */
  function leavePending(userId, game = null, except = null) {
    let found = false;
    for (const m of store.matches.values()) {
      if (m.status !== 'PENDING' || m === except || (game && m.game !== game) || !m.users.includes(userId)) continue;
      found = true;
      if (m.users[0] === userId) withdraw(m);
      else m.users = m.users.filter((id) => id !== userId);
    }
    return found;
  }

  /** One waiting place per user: leaves any queue and any pending friendly match. */
  function leaveWaiting(userId, except = null) {
    store.leaveQueue(userId);
    leavePending(userId, null, except);
  }

  /**
   * Finds the match of a play call and checks the common rules; `turn` marks a call that only the
   * turn holder may make (human matches only).
   */
  function playMatch(req, game, { turn = false, anyState = false } = {}) {
    const m = store.matches.get(req.params.m);
    if (!m || m.game !== game) fail(404, 'matchNotFound');
    const uid = req.user.id;
    if (!m.users.includes(uid) || m.left.has(uid)) fail(403, 'notParticipant');
    if (!anyState && m.status !== 'IN_PROGRESS') fail(409, 'matchNotInProgress');
    if (turn && !m.isBot && m.turn !== uid) fail(409, 'notYourTurn');
    return m;
  }

  /** The players still in, without the caller unless moves are echoed to their mover. */
  const others = (m, uid) => stillIn(m).filter((id) => id !== uid || store.config.echoOwnMoves);

  /** Passes the turn (no server turns in a bot match) and names the new holder to `to`. */
  function passTurn(m, next, to) {
    if (m.isBot) return;
    m.turn = next;
    rt.toUsers(to, 'change-turn-user', { userId: next });
  }

  /** A player leaves a match under way: the turn moves on and the others hear "user-left". */
  function leaveMatch(m, uid) {
    if (m.status !== 'IN_PROGRESS' || m.left.has(uid) || !m.users.includes(uid)) return;
    m.left.add(uid);
    if (m.turn === uid) m.turn = nextAfter(m, uid);
    const rest = stillIn(m);
    if (rest.length === 0) {
      m.status = 'FINISHED';
      m.endedAt = isoNow();
    } else {
      rt.toUsers(rest, 'user-left', { userId: uid });
    }
  }

  /** A player whose connection stayed gone: it leaves every queue and every match it is in. */
  function userGone(uid) {
    leaveWaiting(uid);
    for (const m of store.matches.values()) if (m.status === 'IN_PROGRESS') leaveMatch(m, uid);
  }
  rt.setOnGone(userGone);

  return { stillIn, nextAfter, newMatch, startMatch, withdraw, leavePending, leaveWaiting, playMatch, others, passTurn, leaveMatch };
}

function matchRoutes({ auth, store, rt, kit }) {
  const checkN = (word, n) => {
    const ok = TWO_ONLY.has(word) ? n === 2 : n === 2 || n === 4;
    if (!ok) fail(400, 'invalidPlayersRequired');
  };

  const playableGame = (name, user) => {
    const game = store.gameByName(name);
    if (!game || !game.isAvailable) fail(409, 'gameNotAvailable');
    if (user.coins < game.cost) fail(409, 'notEnoughCoins');
    return game;
  };

  for (const [word, name] of Object.entries(GAME_WORDS)) {
    auth.post(
      `/${word}/match-make`,
      handler((req, res) => {
        const n = req.body.playersRequiredToStart;
        checkN(word, n);
        playableGame(name, req.user);
        const uid = req.user.id;
        const key = `${name}|${n}`;
        store.lastN.set(`${uid}|${name}`, n);
        if (store.userQueue.get(uid) !== key) {
          kit.leaveWaiting(uid);
          if (!store.queues.has(key)) store.queues.set(key, []);
          store.queues.get(key).push(uid);
          store.userQueue.set(uid, key);
        }
        const q = store.queues.get(key);
        if (q.length >= n) {
          const users = q.slice(0, n);
          const m = kit.newMatch({ game: name, users, n });
          kit.startMatch(m, res);
        }
        return true;
      })
    );

    auth.delete(
      `/${word}/match-make`,
      handler((req) => {
        const uid = req.user.id;
        let cancelled = false;
        const key = store.userQueue.get(uid);
        if (key && key.startsWith(`${name}|`)) cancelled = store.leaveQueue(uid);
        if (kit.leavePending(uid, name)) cancelled = true;
        if (!cancelled) fail(409, 'notInQueue');
        return true;
      })
    );

    auth.post(
      `/${word}/match-make/friendly`,
      handler((req) => {
        const n = req.body.playersRequiredToStart;
        checkN(word, n);
        playableGame(name, req.user);
        const uid = req.user.id;
        store.lastN.set(`${uid}|${name}`, n);
        kit.leaveWaiting(uid);
        const m = kit.newMatch({ game: name, users: [uid], n, isFriendly: true });
        return { matchId: m.id };
      })
    );

    // Any game's join path joins the match it names, whatever its game.
    auth.post(
      `/${word}/match-make/friendly/join`,
      handler((req, res) => {
        const { matchId } = req.body;
        const m = typeof matchId === 'string' ? store.matches.get(matchId) : null;
        if (!m) fail(404, 'matchNotFound');
        if (m.status !== 'PENDING') fail(409, 'matchNotPending');
        const uid = req.user.id;
        if (m.users.includes(uid)) fail(409, 'alreadyInMatch');
        if (req.user.coins < store.gameByName(m.game).cost) fail(409, 'notEnoughCoins');
        kit.leaveWaiting(uid, m);
        m.users.push(uid);
        m.everUsers.add(uid);
        if (m.users.length >= m.n) kit.startMatch(m, res);
        return true;
      })
    );

    auth.post(
      `/${word}/match-make/with-bot`,
      handler((req, res) => {
        playableGame(name, req.user);
        const uid = req.user.id;
        kit.leaveWaiting(uid);
        const n = store.lastN.get(`${uid}|${name}`) || 2;
        const m = kit.newMatch({ game: name, users: [uid], n, isBot: true });
        kit.startMatch(m, res);
        return {};
      })
    );

    auth.post(
      `/${word}/handle-end/:m`,
      handler((req) => {
        const m = store.matches.get(req.params.m);
        if (!m) fail(404, 'matchNotFound');
        const uid = req.user.id;
        if (!m.users.includes(uid) || m.left.has(uid)) fail(403, 'notParticipant');
        if (m.status === 'FINISHED') fail(409, 'matchAlreadyEnded');
        if (m.status !== 'IN_PROGRESS') fail(409, 'matchNotInProgress');
        const rows = validResults(m, req.body.results);
        finishMatch(m, rows);
        return true;
      })
    );
  }

  function validResults(m, results) {
    if (!Array.isArray(results) || results.length === 0) fail(400, 'invalidResults');
    const seen = new Set();
    for (const row of results) {
      const ok =
        isPlainObject(row) &&
        typeof row.id === 'string' &&
        isInt(row.score) &&
        RESULTS.has(row.result) &&
        !seen.has(row.id) &&
        (m.users.includes(row.id) || (m.isBot && BOT_ID.test(row.id)));
      if (!ok) fail(400, 'invalidResults');
      seen.add(row.id);
    }
    return results;
  }

  /** Ends the match with the posted rows, credits the players and sends "match-ended" once. */
  function finishMatch(m, rows) {
    m.status = 'FINISHED';
    m.endedAt = isoNow();
    const game = store.gameByName(m.game);
    const count = m.isBot ? rows.length : m.n;
    const reward = (game.rewards.find((r) => r.playersCount === count) || { winnerCoinReward: 0 }).winnerCoinReward;
    const players = rows.map((row) => {
      const user = m.users.includes(row.id) ? store.user(row.id) : null;
      let coins = 0;
      let xp = 0;
      if (user) {
        coins = row.result === 'WIN' ? reward : row.result === 'DRAW' ? game.cost : 0;
        xp = XP_FOR[row.result];
        user.coins += coins;
        user.xp += xp;
        const s = store.stats(user, game.id);
        s.xp += xp;
        if (row.result === 'WIN') s.wins += 1;
        if (row.result === 'LOSE') s.loses += 1;
      }
      return { id: row.id, score: row.score, result: row.result, xp, coins };
    });
    rt.toUsers(kit.stillIn(m), 'match-ended', { players });
  }

  auth.post(
    '/matches/:m/leave',
    handler((req) => {
      const m = store.matches.get(req.params.m);
      if (!m) fail(404, 'matchNotFound');
      const uid = req.user.id;
      if (!m.everUsers.has(uid)) fail(403, 'notParticipant');
      if (m.status === 'PENDING') {
        if (m.users[0] === uid) kit.withdraw(m);
        else m.users = m.users.filter((id) => id !== uid);
        return true;
      }
      kit.leaveMatch(m, uid);
      return true;
    })
  );

  auth.post(
    '/matches/:m/chat/messages',
    handler((req) => {
      const m = store.matches.get(req.params.m);
      if (!m) fail(404, 'matchNotFound');
      const uid = req.user.id;
      if (!kit.stillIn(m).includes(uid)) fail(403, 'notParticipant');
      const { content } = req.body;
      if (typeof content !== 'string' || content.trim() === '') fail(400, 'emptyMessage');
      if (charLength(content) > 500) fail(400, 'messageTooLong');
      rt.toUsers(kit.stillIn(m), 'send-chat-message', { content, user: rec.playerSchema(store, req.user) });
      return true;
    })
  );
}

module.exports = { createMatchKit, matchRoutes };
