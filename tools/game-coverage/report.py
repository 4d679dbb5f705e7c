#!/usr/bin/env python3
"""The coverage figures of the game's folders from a merged profile of the coverage build.

Per folder: lines, functions and branches run of those counted in the folder's own sources
(not its tests, not the headers it includes); with --files the same for each source; with
--unrun each source's functions that never ran and the lines where a branch never went one of
its two ways. With --tour-only, in place of the figures, each source's functions and lines that the
main profile (the tour's) ran and the tests' profile did not."""
import argparse
import collections
import glob
import json
import os
import re
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--build', required=True)
    parser.add_argument('--profile', required=True)
    parser.add_argument('--folders', required=True)
    parser.add_argument('--files', action='store_true')
    parser.add_argument('--unrun', action='store_true')
    parser.add_argument('--tour-only', metavar='TESTS_PROFILE')
    args = parser.parse_args()

    folders = args.folders.split()
    source = re.compile(r'game/(%s)/[^/]+\.cpp$' % '|'.join(map(re.escape, folders)))
    if args.tour_only:
        return tour_only(args, source)
    objects = sorted(glob.glob(os.path.join(args.build, 'game', '*', 'zemra_game_*_tests')))
    objects.append(os.path.join(args.build, 'Classes', 'App', 'player'))
    objects = [o for o in objects if os.path.exists(o)]
    command = ['llvm-cov-14', 'export', objects[0]] + [a for o in objects[1:] for a in ('-object', o)]
    command.append('-instr-profile=' + args.profile)
    if not args.unrun:
        command.append('-summary-only')
    # The same inline function of a header is instrumented in several sources; llvm-cov warns
    # of each copy whose counters differ, which says nothing about the game's own sources.
    data = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)['data'][0]

    totals = collections.defaultdict(lambda: [0] * 6)
    files = {}
    for entry in data['files']:
        match = source.search(entry['filename'])
        if not match:
            continue
        s = entry['summary']
        figures = [s['lines']['covered'], s['lines']['count'], s['functions']['covered'],
                   s['functions']['count'], s['branches']['covered'], s['branches']['count']]
        totals[match.group(1)] = [a + b for a, b in zip(totals[match.group(1)], figures)]
        files[match.group(0)] = (figures, entry)

    def row(name, f):
        def part(run, count):
            return '%6d/%6d %5.1f%%' % (run, count, 100.0 * run / count if count else 100.0)
        return '%-44s %s %s %s' % (name, part(f[0], f[1]), part(f[2], f[3]), part(f[4], f[5]))

    print('%-44s %20s %20s %20s' % ('', 'lines', 'functions', 'branches'))
    everything = [0] * 6
    for folder in folders:
        print(row('game/' + folder, totals[folder]))
        everything = [a + b for a, b in zip(everything, totals[folder])]
    print(row('all', everything))
    if args.files:
        print()
        for name in sorted(files):
            print(row(name, files[name][0]))
    if not args.unrun:
        return 0

    unrun = collections.defaultdict(set)
    for function in data['functions']:
        if function['count'] != 0:
            continue
        for filename in function['filenames']:
            match = source.search(filename)
            if match:
                unrun[match.group(0)].add((function['regions'][0][0], function['name'].split(':')[-1]))
    names = sorted({n for found in unrun.values() for _, n in found})
    readable = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True).stdout.split('\n')
    readable = dict(zip(names, readable))
    for name in sorted(files):
        figures, entry = files[name]
        print('\n== %s' % name)
        for line, function in sorted(unrun.get(name, ())):
            print('   function never run, line %d: %s' % (line, readable.get(function, function)))
        # A branch record: line, column, end line, end column, times true, times false, ...
        one_way = sorted({b[0] for b in entry.get('branches', []) if (b[4] == 0) != (b[5] == 0)})
        never = sorted({b[0] for b in entry.get('branches', []) if b[4] == 0 and b[5] == 0})
        if one_way:
            print('   a branch taken one way only, lines: ' + ' '.join(map(str, one_way)))
        if never:
            print('   a branch never reached, lines: ' + ' '.join(map(str, never)))
    return 0


def player_functions(build, profile):
    """The player's functions by name, as the profile counted them."""
    player = os.path.join(build, 'Classes', 'App', 'player')
    command = ['llvm-cov-14', 'export', player, '-instr-profile=' + profile, '-skip-expansions']
    data = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)['data'][0]
    return {function['name']: function for function in data['functions']}


def tour_only(args, source):
    # Both profiles are read against the player, so one function has the same regions in both.
    tests = player_functions(args.build, args.tour_only)
    played = player_functions(args.build, args.profile)
    functions = collections.defaultdict(list)
    lines = collections.defaultdict(set)
    for name, function in played.items():
        match = source.search(function['filenames'][0])
        if not match or function['count'] == 0:
            continue
        tested = tests.get(name)
        if tested is None or tested['count'] == 0:
            functions[match.group(0)].append((function['regions'][0][0], name, function['count']))
            continue
        # A region: line, column, end line, end column, count, file, expanded file, kind (0: code).
        for region, seen in zip(function['regions'], tested['regions']):
            if region[7] == 0 and region[5] == 0 and region[4] > 0 and seen[4] == 0:
                lines[match.group(0)].add(region[0])
    names = sorted({name for found in functions.values() for _, name, _ in found})
    readable = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True).stdout.split('\n')
    readable = dict(zip(names, readable))
    files = sorted(set(functions) | set(lines), key=lambda f: (-len(functions[f]) - len(lines[f]), f))
    for name in files:
        print('\n== %s: %d functions, %d lines no test ran' % (name, len(functions[name]), len(lines[name])))
        for line, function, count in sorted(functions[name]):
            print('   function, line %d, run %d times: %s' % (line, count, readable.get(function, function)))
        if lines[name]:
            print('   lines of tested functions: ' + ' '.join(map(str, sorted(lines[name]))))
    if not files:
        print('game-coverage: the tour ran nothing that no test ran')
    return 0


if __name__ == '__main__':
    sys.exit(main())
