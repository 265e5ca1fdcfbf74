#!/usr/bin/env python3
# Writes scripts/morabaraba_bot.script: a whole Morabaraba match against the bot, as the driver plays it
# with the seed and virtual clock of run-script.sh. The bot's choices follow the seed, so the script is
# grown step by step: the prefix so far is replayed, the board it ends on is read off the screen, and the
# player's next tap is chosen from it (close an own line, else block the bot's, else the best free point;
# shoot a cow of a line the bot is about to close; move to close a line, out of it and back in again).
#   make-morabaraba-bot-script.py APP STANDIN_DIR OUT   (run it again when the bot or the rules change)
import json, os, re, subprocess, sys, tempfile
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
APP = sys.argv[1]; SD = sys.argv[2]; OUT = sys.argv[3]
WORK = tempfile.mkdtemp()
b = json.load(open(f'{ROOT}/assets/morabaraba/board.json'))
adj = {p['id']: set(p['adjacent']) for p in b['points']}
mills = [tuple(m) for m in b['mills']]
lines_of = {p: [m for m in mills if p in m] for p in adj}

head = """# A new player opens Morabaraba, waits alone and plays a whole match against the bot to the results.
# The player's placements, moves and shots are taps on the named points and cows, each made once the turn
# is the player's and the bot's last cow has stopped; after each of them the script expects the board it
# left, and after each of the bot's turns the cows the bot placed, moved or shot.
wait 1
expect scene Login
expect text Play as a guest
wait 1
type usernameField morabot
toggle FEMALE on
tap submitBtn
wait 3
expect scene Menu
expect text Morabaraba
tap Morabaraba
wait 1
expect text Two players
tap startGame_2PLAYER_CASUAL
wait 2
expect scene Morabaraba
expect text Looking for opponents...
# the bot comes after 7 to 10 s alone; the player places first
wait 7
expect no-text Looking for opponents...
expect text Placing cows
""".splitlines()

def run(lines):
    path = os.path.join(WORK, 'prefix.script')
    open(path, 'w').write("\n".join(lines + ["show"]) + "\n")
    r = subprocess.run([f'{ROOT}/tests/integration/run-script.sh', APP, SD, path, os.path.join(WORK, 'data')],
                       capture_output=True, text=True)
    out = r.stdout + r.stderr
    return r.returncode, out

def parse(out):
    # the last screen printed
    idx = out.rfind('scene Morabaraba')
    scr = out[idx:] if idx >= 0 else out
    board = {}
    for m in re.finditer(r'point_(\d+) \[button "Point \d+: (empty|yours|opponent\'s)"\]', scr):
        board[int(m.group(1))] = {'empty': None, 'yours': 'me', "opponent's": 'bot'}[m.group(2)]
    turn = re.search(r'turnText \[text "([^"]*)"\]', scr)
    phase = re.search(r'phaseText \[text "([^"]*)"\]', scr)
    result = re.search(r'resultText \[text "([^"]*)"\]', scr)
    return board, turn.group(1) if turn else '', phase.group(1) if phase else '', result.group(1) if result else None

def label(p, o):
    return f"Point {p}: " + {None: 'empty', 'me': 'yours', 'bot': "opponent's"}[o]

def threats(board, who):
    t = []
    for m in mills:
        vals = [board[x] for x in m]
        if vals.count(who) == 2 and vals.count(None) == 1:
            t.append(m[vals.index(None)])
    return t

def choose_place(board):
    free = [p for p in range(1, 25) if board[p] is None]
    for p in threats(board, 'me'):
        return p
    for p in threats(board, 'bot'):
        return p
    def score(p):
        s = 0
        for m in lines_of[p]:
            vals = [board[x] for x in m if x != p]
            if 'bot' not in vals: s += 1 + vals.count('me')
        return s
    return max(free, key=lambda p: (score(p), -p))

def choose_shot(board):
    bots = [p for p in range(1, 25) if board[p] == 'bot']
    for m in mills:
        vals = [board[x] for x in m]
        if vals.count('bot') == 2 and vals.count(None) == 1:
            for x in m:
                if board[x] == 'bot': return x
    return min(bots)

def choose_move(board):
    mine = [p for p in range(1, 25) if board[p] == 'me']
    free = [p for p in range(1, 25) if board[p] is None]
    fly = len(mine) <= 3
    moves = [(f, t) for f in mine for t in (free if fly else [t for t in adj[f] if board[t] is None])]
    if not moves: return None
    def after(f, t):
        nb = dict(board); nb[f] = None; nb[t] = 'me'; return nb
    for f, t in moves:  # a move that closes a line of mine
        nb = after(f, t)
        if any(all(nb[x] == 'me' for x in m) for m in lines_of[t]) and not any(all(board[x] == 'me' for x in m) for m in lines_of[t] if f not in m):
            return f, t
    bt = set(threats(board, 'bot'))
    for f, t in moves:
        if t in bt and f not in sum((list(m) for m in mills if set(m) & bt), []):
            return f, t
    # prefer moves that leave a line open to be closed again later (out of a line and back)
    return moves[0]

def closes(board, p):
    return any(all(board[x] == 'me' for x in m) for m in lines_of[p])

script = list(head)
last_board = {p: None for p in range(1, 25)}
for step in range(300):
    script.append("wait 1")
    rc, out = run(script)
    if rc != 0:
        print(out[-3000:], file=sys.stderr); sys.exit("replay failed at step %d" % step)
    board, turn, phase, result = parse(out)
    for p in range(1, 25):
        if board[p] != last_board[p]:
            script.append("expect text " + label(p, board[p]))
    last_board = board
    if result is not None:
        script += ["expect text " + result, "expect text Your score"]
        print("END", result, file=sys.stderr); break
    shot_next = False
    if turn.startswith('Shoot'):
        p = choose_shot(board)
        script += [f"tap cow_{p}"]
        last_board = dict(board); last_board[p] = None
        script.append("expect text " + label(p, None))
    elif turn == 'Your turn':
        if phase == 'Placing cows':
            p = choose_place(board)
            script += [f"tap point_{p}"]
            last_board = dict(board); last_board[p] = 'me'
            script.append("expect text " + label(p, 'me'))
            shot_next = closes(last_board, p)
        else:
            mv = choose_move(board)
            if mv is None:
                print("no move", file=sys.stderr); break
            f, t = mv
            script += [f"tap cow_{f}", f"tap point_{t}"]
            last_board = dict(board); last_board[f] = None; last_board[t] = 'me'
            script += ["expect text " + label(f, None), "expect text " + label(t, 'me')]
            shot_next = closes(last_board, t)
    if shot_next and 'bot' in last_board.values():
        script.append("expect text Shoot one of your opponent's cows")
    else:
        # the bot's turn, with its shot when it closes a line; or the results
        script.append("expect no-text 's turn")
    print(step, phase, turn, file=sys.stderr, flush=True)
open(OUT, 'w').write("\n".join(script + ["show"]) + "\n")
