"""Starts view on some files for a test and stops it again: the server
listens on the loopback address on a free port, and its first line of
output tells the address."""

import os
import re
import subprocess
import sys

START_SECONDS = 60


class ServedView:
    def __init__(self, view, files, *options):
        self.process = subprocess.Popen(
            [view, '--port', '0', *options, *files],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self._first_line()
        match = re.fullmatch(r'Serving (\d+) files? at (http://127\.0\.0\.1:(\d+)/) \(Ctrl-C to stop\)\n', line)
        if not match:
            self.stop()
            raise AssertionError('unexpected first line: %r, standard error: %r'
                                 % (line, self.process.stderr.read()))
        self.address = match.group(2)
        self.port = int(match.group(3))

    def _first_line(self):
        import selectors
        selector = selectors.DefaultSelector()
        selector.register(self.process.stdout, selectors.EVENT_READ)
        if not selector.select(START_SECONDS):
            self.stop()
            raise AssertionError('view did not start within %d seconds' % START_SECONDS)
        return self.process.stdout.readline()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            code = self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        return code

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()


def read_test_file(path):
    """The header numbers, the templates (lists of S strings) and the
    picture lines of a test file."""
    with open(path, 'rb') as stream:
        lines = stream.read().decode('ascii').split('\r\n')
    rows, columns, templates, side = map(int, lines[0].split())
    at = 1
    blocks = []
    for _ in range(templates):
        blocks.append(lines[at:at + side])
        at += side + 1
    picture = lines[at:at + rows]
    return (rows, columns, templates, side), blocks, picture


def search_list(search, path):
    """The occurrences that search --list prints, as tuples of template,
    orientation, row and column."""
    output = subprocess.run([search, '--list', path], check=True, capture_output=True,
                            text=True).stdout
    found = []
    for line in output.splitlines()[1:]:
        k, orientation, row, column = line.split('\t')
        found.append((int(k), orientation, int(row), int(column)))
    return found


def skip(reason):
    print('skipped: ' + reason, file=sys.stderr)
    sys.exit(77)
