#!/usr/bin/env python3
"""Aims the walkthrough input scripts of the key room and the hall (run by hand, output committed).

    app/tools/assetgen/aim_walkthrough.py BUILD/app/zarnik Room4|Hall [ASSETS_DIR]

A walkthrough is a list of legs: walk to a point, wait, or a plain input command. Chasing ads
shove the player off its line, so each leg is aimed from where the game really put the player:
the script so far is played headless up to the leg's first frame and the player's position is
read from the dump. The result is an ordinary input script of frame numbers (60 a second) that
plays the scene the same way on every run; aim it again when the room or the engine changes.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

WALK_SPEED = 5.0          # units a second, the player's walkSpeed
DEGREES_PER_UNIT = 2.0    # a mouse unit turns the player by the look sensitivity

ROOM4 = {
    "yaw": -90,
    "header": [
        "# The key room played from its door to its exit, headless: four gift ads claimed, the alarm",
        "# screen struck, out past the exit line to \"Room5\". Default seed; frame numbers at 60 frames",
        "# a second. Turns are mouse moves of 2 degrees per unit; the player walks 5 units a second.",
        "# Each leg was aimed from where the crowd of downloads had really pushed the player",
        "# (app/tools/assetgen/aim_walkthrough.py).",
    ],
    "legs": [
        ("comment", "Down the entry corridor to the door: it opens as we come up to it."),
        ("go", (17.5, 0)), ("wait", 1.2),
        ("comment", "Into the room: the door shuts behind us, the music starts and the downloads begin."),
        ("go", (12, 0)),
        ("comment", "North to the wall of DOWNLOAD buttons; the first gift ad wakes and comes over. Claim it."),
        ("go", (12, 10.5)), ("wait", 0.4), ("cmd", "use KeyCarrier_1"),
        ("comment", "West along the wall to the second gift ad in the north-west corner."),
        ("go", (0, 10.5)), ("go", (-9.5, 10.8)), ("cmd", "use KeyCarrier_2"),
        ("comment", "South along the west wall, past the exit gate, to the third."),
        ("go", (-12.5, 6)), ("go", (-12.5, -2)), ("go", (-12.5, -10)), ("cmd", "use KeyCarrier_3"),
        ("comment", "East under the alarm screen: look up and strike it (a trophy), then on to the fourth."),
        ("go", (-2, -10.8)), ("cmd", "mouse 45 0"), ("cmd", "mouse 0 20"), ("cmd", "tap Shoot"), ("wait", 0.6),
        ("cmd", "mouse 0 -20"), ("cmd", "mouse -45 0"),
        ("go", (7, -10.5)), ("cmd", "use KeyCarrier_4"),
        ("comment", "All four keys: the exit gate lifts. Back west, up to the gate and out past the line."),
        ("go", (-3, -9)), ("go", (-10, -2)), ("go", (-12.5, 0)), ("go", (-16, 0)), ("go", (-17.5, 0)),
    ],
}

HALL = {
    "yaw": -90,
    "header": [
        "# The hall played from its start to its exit, headless: past the trap line, locked in by the",
        "# falling gates for 110 seconds (the text and the trophy \"StrongButStupid\"), then on to",
        "# \"BossFight\". Default seed; frame numbers at 60 frames a second. Turns are mouse moves of",
        "# 2 degrees per unit; the player walks 5 units a second (app/tools/assetgen/aim_walkthrough.py).",
    ],
    "legs": [
        ("comment", "The long walk into the hall, under the banners."),
        ("go", (-4, 0)), ("wait", 1.0), ("go", (-14, 0)),
        ("comment", "Across the dark line on the floor and on: once the hall has armed (15 s), the gates fall."),
        ("go", (-30, 0)), ("wait", 1.0),
        ("comment", "Locked in. Look back at the gate behind, then wait it out: 110 seconds."),
        ("cmd", "mouse 90 0"), ("wait", 3), ("cmd", "mouse -90 0"), ("wait", 112),
        ("comment", "The text, the trophy, and the gates lift: on to the far end and the red passage north."),
        ("go", (-50, 0)), ("go", (-63, 0)), ("go", (-63, 6)),
    ],
}

WALKS = {"Room4": ROOM4, "Hall": HALL}


def player_position(binary, assets, scene, lines, frames, work):
    """Plays `lines` for `frames` frames and returns the player's body position (x, z)."""
    script = os.path.join(work, "walk.input")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    dump = os.path.join(work, "dump.json")
    subprocess.run([binary, "--headless", "--assets", assets, "--scene", scene, "--data-dir", data, "--input", script,
                    "--frames", str(frames), "--dump", dump, "--log", os.path.join(work, "log.txt")], check=True)
    with open(dump) as f:
        for o in json.load(f)["objects"]:
            if o["name"] == "FPSController":
                return o["position"][0], o["position"][2]
    raise SystemExit("aim_walkthrough: no FPSController in the dump of " + scene)


def aim(binary, assets, scene, walk):
    lines = list(walk["header"])
    frame, yaw = 1, walk["yaw"]
    with tempfile.TemporaryDirectory() as work:
        for leg in walk["legs"]:
            kind = leg[0]
            if kind == "comment":
                lines += ["", "# " + leg[1]]
            elif kind == "wait":
                frame += int(round(leg[1] * 60))
            elif kind == "cmd":
                lines.append("%d %s" % (frame, leg[1]))
                frame += 1
            else:
                x, z = player_position(binary, assets, scene, lines, frame, work)
                tx, tz = leg[1]
                heading = math.degrees(math.atan2(tx - x, tz - z))
                turn = (heading - yaw + 180) % 360 - 180
                if abs(turn) > 0.05:
                    lines.append("%d mouse %.3f 0" % (frame, turn / DEGREES_PER_UNIT))
                    yaw = heading
                frame += 1
                steps = max(int(round(math.hypot(tx - x, tz - z) / WALK_SPEED * 60)), 1)
                lines.append("%d axis Vertical 1" % frame)
                frame += steps
                lines.append("%d axis Vertical 0" % frame)
                frame += 1
    return lines


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in WALKS:
        raise SystemExit("usage: aim_walkthrough.py BUILD/app/zarnik Room4|Hall [ASSETS_DIR]")
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[3] if len(sys.argv) == 4 else os.path.join(here, "..", "..", "..", "assets")
    lines = aim(sys.argv[1], assets, sys.argv[2], WALKS[sys.argv[2]])
    out = os.path.join(assets, "demo", sys.argv[2] + ".input")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("aim_walkthrough: wrote %s (%s)" % (out, lines[-1].split()[0] + " frames"))


if __name__ == "__main__":
    main()
