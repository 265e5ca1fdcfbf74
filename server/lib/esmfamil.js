'use strict';

// Esm-Famil rounds: start, collect answers, vote, score. Every event goes to all players still in.
// Phases of the current round: writing -> collecting -> voting -> scored.

const { handler } = require('./http');
const rec = require('./records');
const { fail, newId, isPlainObject } = require('./util');

const GAME = 'FAMILY_NAME';

/** Folds the Arabic forms of kaf and yeh into the Persian ones, trims and lower-cases Latin text. */
function normWord(text) {
  return String(text)
    .replace(/\u0643/g, '\u06A9')
    .replace(/[\u064A\u0649]/g, '\u06CC')
    .replace(/\u200C/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase();
}

function esmfamilRoutes({ auth, store, rt, kit }) {
  const subjects = () => store.seed.esmfamil.subjects;
  const subject = (id) => subjects().find((s) => s.id === id) || null;

  const words = () => {
    if (!store.esmWords) {
      store.esmWords = new Map(
        Object.entries(store.seed.esmfamil.words).map(([sid, list]) => [sid, new Set(list.map(normWord))])
      );
    }
    return store.esmWords;
  };

  const startsWithLetter = (value, letter) => normWord(value).startsWith(normWord(letter));

  function roundJson(round) {
    return {
      id: round.id,
      answers: round.answers.map((a) => ({
        id: a.id,
        user: rec.playerSchema(store, store.anyUser(a.userId)),
        subject: { ...subject(a.subjectId) },
        value: a.value,
        existsInDB: a.existsInDB,
        votes: [...a.votes.values()].reduce((sum, v) => sum + v, 0),
        score: a.score,
      })),
      subjects: subjects().map((s) => ({ ...s })),
      roundNum: round.roundNum,
      latter: round.letter,
    };
  }

  const emitAll = (m, event, payload) => rt.toUsers(kit.stillIn(m), event, payload);

  /** The match and its current round, which must be in `phase`. */
  function inPhase(req, phase) {
    const m = kit.playMatch(req, GAME);
    const esm = m.state.esm;
    const round = esm.rounds[esm.rounds.length - 1];
    const ok = phase === 'none' ? !round || round.phase === 'scored' : round && round.phase === phase;
    if (!ok) fail(409, 'invalidRoundState');
    return { m, round };
  }

  auth.post(
    '/esm-famil/:m/start-round',
    handler((req) => {
      const { m } = inPhase(req, 'none');
      const esm = m.state.esm;
      const roundNum = esm.rounds.length + 1;
      const letters = store.config.esmLetters;
      const round = { id: newId(), roundNum, letter: letters[(roundNum - 1) % letters.length], answers: [], phase: 'writing' };
      esm.rounds.push(round);
      emitAll(m, 'esm-famil:start-round', { round: roundJson(round) });
      return true;
    })
  );

  auth.post(
    '/esm-famil/:m/answers/get-from-clients',
    handler((req) => {
      const { m, round } = inPhase(req, 'writing');
      round.phase = 'collecting';
      round.finisher = req.body.isFinisher === true ? req.user.id : null;
      emitAll(m, 'esm-famil:get-answers-from-clients', { matchId: m.id, user: rec.playerSchema(store, req.user) });
      return true;
    })
  );

  auth.post(
    '/esm-famil/:m/answers',
    handler((req) => {
      const { round } = inPhase(req, 'collecting');
      const uid = req.user.id;
      const posted = Array.isArray(req.body.answers) ? req.body.answers : [];
      const mine = new Map();
      for (const a of posted) {
        if (!isPlainObject(a) || typeof a.value !== 'string' || !subject(a.subjectId)) continue;
        const value = a.value.trim();
        if (!value) continue;
        mine.set(a.subjectId, value);
      }
      round.answers = round.answers.filter((a) => a.userId !== uid);
      for (const [subjectId, value] of mine) {
        round.answers.push({ id: newId(), userId: uid, subjectId, value, existsInDB: false, votes: new Map(), score: 0 });
      }
      return true;
    })
  );

  auth.post(
    '/esm-famil/:m/start-voting',
    handler((req) => {
      const { m, round } = inPhase(req, 'collecting');
      for (const a of round.answers) {
        const list = words().get(a.subjectId);
        a.existsInDB = Boolean(list && list.has(normWord(a.value)) && startsWithLetter(a.value, round.letter));
      }
      round.phase = 'voting';
      emitAll(m, 'esm-famil:start-voting', { round: roundJson(round) });
      return true;
    })
  );

  function vote(req, value) {
    const id = req.params.a;
    for (const m of store.matches.values()) {
      const esm = m.game === GAME && m.state.esm;
      if (!esm) continue;
      for (const round of esm.rounds) {
        const answer = round.answers.find((a) => a.id === id);
        if (!answer) continue;
        const uid = req.user.id;
        if (!kit.stillIn(m).includes(uid)) fail(403, 'notParticipant');
        if (answer.userId === uid) fail(403, 'ownAnswer');
        if (m.status !== 'IN_PROGRESS') fail(409, 'matchNotInProgress');
        if (round !== esm.rounds[esm.rounds.length - 1] || round.phase !== 'voting') fail(409, 'invalidRoundState');
        answer.votes.set(uid, value);
        return true;
      }
    }
    return fail(404, 'answerNotFound');
  }

  auth.post('/esm-famil/accept-answer/:a', handler((req) => vote(req, 1)));
  auth.post('/esm-famil/reject-answer/:a', handler((req) => vote(req, -1)));

  auth.post(
    '/esm-famil/:m/end-round',
    handler((req) => {
      const { m, round } = inPhase(req, 'voting');
      const valid = (a) => {
        if (!startsWithLetter(a.value, round.letter)) return false;
        if (a.existsInDB) return true;
        let accepts = 0;
        let rejects = 0;
        for (const [voter, v] of a.votes) {
          if (voter === a.userId) continue;
          if (v > 0) accepts += 1;
          else rejects += 1;
        }
        return accepts > rejects;
      };
      for (const a of round.answers) {
        if (!valid(a)) {
          a.score = 0;
          continue;
        }
        const shared = round.answers.some(
          (b) => b !== a && b.userId !== a.userId && b.subjectId === a.subjectId && normWord(b.value) === normWord(a.value)
        );
        a.score = shared ? 5 : 10;
      }
      round.phase = 'scored';
      emitAll(m, 'esm-famil:round-results', { round: roundJson(round) });
      return true;
    })
  );
}

module.exports = { esmfamilRoutes, normWord };
