#!/usr/bin/env python3
"""Writes five-sets.journal: a five-set match as the program's journal records it, with a
point given to the wrong team and taken back with undo, a point taken back with the minus key,
timeouts, technical timeouts and a side change after each set."""
import json, random, datetime

random.seed(7)
TEAMS = ["TV Heimstadt", "SC Gästedorf"]
SETS = [(25, 23), (18, 25), (25, 20), (22, 25), (15, 12)]  # first team's points first
start = datetime.datetime(2026, 12, 12, 19, 0, 0)
t = int(start.timestamp() * 1000)

st = dict(points=[0, 0], sets=[0, 0], timeouts=[0, 0], serve=0, set=0, tech=[False, False],
          countdown=[False, 0], swapped=False, line="", setShown=False)
lines = [json.dumps({"journal": "Brantelo match journal", "v": 1,
                     "started": start.strftime("%Y-%m-%dT%H:%M:%S"), "names": TEAMS},
                    separators=(",", ":"), ensure_ascii=False)]
history = []  # states before each undoable command


def names():
    return [TEAMS[1], TEAMS[0]] if st["swapped"] else list(TEAMS)


def snap():
    return {"points": list(st["points"]), "sets": list(st["sets"]), "timeouts": list(st["timeouts"]),
            "serve": st["serve"], "set": st["set"], "tech": list(st["tech"]),
            "countdown": list(st["countdown"]), "names": names(), "line": st["line"],
            "swapped": st["swapped"], "setShown": st["setShown"]}


def emit(entry, dt=0):
    global t
    t += dt
    entry["t"] = t
    entry["s"] = snap()
    lines.append(json.dumps(entry, separators=(",", ":"), ensure_ascii=False))


def side_of(team):
    return 2 - team if st["swapped"] else team + 1  # team 0 -> side 1 unless swapped


def copy():
    return json.loads(json.dumps(st))


def point(side, dt):
    history.append(copy())
    st["points"][side - 1] += 1
    emit({"c": "point", "tag": 1 if side == 1 else 3, "check": True}, dt)
    if st["set"] < 5:
        for i, mark in enumerate((8, 16)):
            if mark in st["points"] and not st["tech"][i]:
                st["tech"][i] = True
                # The flag is part of the point's state.
                lines[-1] = lines[-1][:lines[-1].index(',"s":')] + ',"s":' + json.dumps(snap(), separators=(",", ":"), ensure_ascii=False) + "}"
                st["countdown"] = [True, (t // 7) % 4294967296]
                emit({"c": "countdown", "tick": st["countdown"][1]}, 5)
                st["countdown"][0] = False
                emit({"c": "countdown-end"}, 30000)


def serve(dt=0):
    history.append(copy())
    st["serve"] = 1 if st["serve"] >= 2 else st["serve"] + 1
    emit({"c": "serve"}, dt)


history.append(copy())
st["set"] = 1
st["setShown"] = True
emit({"c": "set", "max": 5}, 1000)
serve(2000)

for n, (a, b) in enumerate(SETS, start=1):
    seq = [0] * a + [1] * b
    # the winner scores last
    winner = 0 if a > b else 1
    seq.remove(winner)
    random.shuffle(seq)
    seq.append(winner)
    timeouts_at = {len(seq) // 3: 0, 2 * len(seq) // 3: 1}
    for i, team in enumerate(seq):
        if n == 1 and i == 10:
            # a point for the wrong team, taken back with undo
            point(side_of(1 - team), 20000)
            st.update(history.pop())
            emit({"c": "undo"}, 3000)
        if n == 2 and i == 6:
            # a point too many, taken back with the minus key
            point(side_of(team), 20000)
            history.append(copy())
            st["points"][side_of(team) - 1] -= 1
            emit({"c": "point", "tag": 2 if side_of(team) == 1 else 4, "check": True}, 4000)
        side = side_of(team)
        if st["serve"] != side:
            serve(1500)
        point(side, random.randint(15000, 35000))
        if i in timeouts_at:
            tm = timeouts_at[i]
            history.append(copy())
            st["timeouts"][side_of(tm) - 1] += 1
            emit({"c": "timeout", "tag": side_of(tm)}, 5000)
            t += 30000
    # set won
    history.append(copy())
    side = side_of(winner)
    st["sets"][side - 1] += 1
    st["set"] = st["set"] + 1 if st["set"] < 5 else 0
    st["tech"] = [False, False]
    st["points"] = [0, 0]
    st["timeouts"] = [0, 0]
    emit({"c": "won", "tag": side, "max": 5}, 4000)
    if n < 5:
        history.append(copy())
        st["swapped"] = not st["swapped"]
        st["line"] = " - ".join(names())
        st["points"].reverse()
        st["sets"].reverse()
        st["timeouts"].reverse()
        if st["serve"]:
            st["serve"] = 1 if st["serve"] == 2 else 2
        emit({"c": "side"}, 180000)

lines.append(json.dumps({"c": "end"}))
with open("five-sets.journal", "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")
