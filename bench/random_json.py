#!/usr/bin/env python3
"""The peer of --random --format json in bench/run: random characters of the same JSON shape,
one object a line, made the plain way a script would make them (random picks, a dict, json).

Usage: random_json.py COUNT > characters.json
"""
import json
import random
import sys

CLANS = ["Anarch", "Assamite", "Baali", "Brujah", "Caitiff", "Cappadocian", "Gangrel",
         "Giovanni", "Inconnu", "Lasombra", "Malkavian", "Nosferatu", "Ravanos", "Settite",
         "Tremere", "Toreador", "Tzismice", "Ventrue"]
ARCHETYPES = ["Architect", "Autist", "Bon Vivant", "Bravo", "Caregiver", "Celebrant",
              "Conformist", "Conniver", "Curmudgeon", "Deviant", "Director", "Fanatic"]
DISCIPLINES = ["Animalism", "Auspex", "Celerity", "Dominate", "Fortitude", "Obfuscate",
               "Potence", "Presence", "Spiritus", "Thaumaturgy"]
ATTRIBUTES = {"physical": ["Strength", "Dexterity", "Stamina"],
              "social": ["Appearance", "Charisma", "Manipulation"],
              "mental": ["Intelligence", "Perception", "Wits"]}
ABILITIES = {
    "talents": ["Acting", "Alertness", "Athletics", "Brawl", "Dodge", "Empathy",
                "Intimidation", "Leadership", "Streetwise", "Subterfuge"],
    "skills": ["Animal Ken", "Drive", "Etiquette", "Firearms", "Melee", "Music", "Repair",
               "Security", "Stealth", "Survival"],
    "knowledges": ["Bureaucracy", "Computer", "Finance", "Investigation", "Law",
                   "Linguistics", "Medecine", "Occult", "Politics", "Science"]}
BACKGROUNDS = ["Allies", "Contacts", "Fame", "Generation", "Herd", "Influence", "Mentor",
               "Resources", "Retainers", "Status"]
VIRTUES = ["Conscience", "Conviction", "Instinct", "Self-Control", "Courage"]
ROADS = ["Beast", "Blood", "Bones", "Chivalry", "Devil", "Heaven", "Humanity", "Kings"]


def spend(names, points, start):
    ratings = dict.fromkeys(names, start)
    for name in random.choices(names, k=points):
        ratings[name] += 1
    return ratings


def character(seed):
    clan = random.randrange(len(CLANS))
    disciplines = random.sample(DISCIPLINES, 3)
    backgrounds = random.choices(BACKGROUNDS, k=5)
    road = random.randrange(len(ROADS))
    virtues = spend(VIRTUES, 7, 0)
    identity = dict.fromkeys(["name", "player", "chronicle", "haven", "concept", "age"], "")
    return {
        "format": "nocturne-character", "version": 2, "seed": seed, **identity,
        "sex": random.choice(["Male", "Female"]),
        "clan": {"number": clan + 1, "name": CLANS[clan]},
        "nature": random.choice(ARCHETYPES), "demeanor": random.choice(ARCHETYPES),
        "generation": 13, "disciplines": dict.fromkeys(disciplines, 1),
        "attributes": {group: spend(names, points, 1)
                       for (group, names), points in zip(ATTRIBUTES.items(), (7, 5, 3))},
        "abilities": {group: spend(names, points, 0)
                      for (group, names), points in zip(ABILITIES.items(), (13, 9, 5))},
        "backgrounds": {name: backgrounds.count(name) for name in backgrounds},
        "virtues": virtues,
        "road": {"name": ROADS[road], "rating": virtues["Conscience"] + virtues["Self-Control"],
                 "number": road + 1, "text": ROADS[road] + ":  6"},
        "willpower": virtues["Courage"], "derangement": "", "identity": identity,
        "disciplineList": disciplines, "backgroundList": backgrounds,
        "derangementText": "_" * 22,
    }


def main():
    dumps = json.JSONEncoder(separators=(",", ":"), ensure_ascii=False).encode
    sys.stdout.writelines(dumps(character(seed)) + "\n" for seed in range(int(sys.argv[1])))


main()
