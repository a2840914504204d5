"""view through real HTTP: its API's answers against search and render, on
small files written here and on files of the set; every error; hostile
paths; slow clients; requests side by side; the start and the end of the
program.

usage: http_test.py VIEW SEARCH RENDER VALIDATE [SET_FILE...]"""

import hashlib
import http.client
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from served_view import ServedView, read_test_file, search_list

VIEW = SEARCH = RENDER = VALIDATE = None
SET_FILES = []
TIMEOUT = 60


def write_test_file(path, rows, columns, templates, side, seed, pastes):
    """A valid test file of random digits with `pastes` copies of its
    templates pasted upright and half-turned."""
    generator = random.Random(seed)
    blocks = [[[generator.choice('01') for _ in range(side)] for _ in range(side)]
              for _ in range(templates)]
    picture = [[generator.choice('01') for _ in range(columns)] for _ in range(rows)]
    for _ in range(pastes):
        k = generator.randrange(templates)
        top = generator.randrange(rows - side + 1)
        left = generator.randrange(columns - side + 1)
        turned = generator.random() < 0.5
        for r in range(side):
            for c in range(side):
                digit = blocks[k][side - 1 - r][side - 1 - c] if turned else blocks[k][r][c]
                picture[top + r][left + c] = digit
    lines = ['%d %d %d %d' % (rows, columns, templates, side)]
    for block in blocks:
        lines += [''.join(line) for line in block] + ['']
    lines += [''.join(line) for line in picture]
    with open(path, 'wb') as stream:
        stream.write(('\r\n'.join(lines) + '\r\n').encode())


def search_counts(path):
    output = subprocess.run([SEARCH, path], check=True, capture_output=True, text=True).stdout
    upright, half = [], []
    for line in output.splitlines()[1:]:
        _, u, h = line.split('\t')
        upright.append(int(u))
        half.append(int(h))
    return upright, half


def render_bytes(path, rows, columns, scale, folder, template=None):
    out = os.path.join(folder, 'region.png')
    command = [RENDER, path, '-o', out, '--rows', rows, '--columns', columns]
    if scale is not None:
        command += ['--scale', str(scale)]
    if template is not None:
        command += ['--template', str(template)]
    subprocess.run(command, check=True, capture_output=True)
    with open(out, 'rb') as stream:
        return stream.read()


class Client:
    """Requests to one server, each on a fresh connection unless kept."""

    def __init__(self, port):
        self.port = port

    def get(self, path, method='GET', body=None, headers=None):
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=TIMEOUT)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.getheader('Content-Type') or '', response.read()
        finally:
            connection.close()

    def json(self, path):
        status, kind, body = self.get(path)
        return status, json.loads(body) if kind.startswith('application/json') else body

    def raw(self, request_bytes):
        with socket.create_connection(('127.0.0.1', self.port), timeout=TIMEOUT) as sock:
            sock.sendall(request_bytes)
            data = b''
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                data += chunk
                if b'\r\n\r\n' in data:
                    head, _, rest = data.partition(b'\r\n\r\n')
                    length = [int(line.split(b':')[1]) for line in head.split(b'\r\n')
                              if line.lower().startswith(b'content-length:')]
                    if length and len(rest) >= length[0]:
                        break
            return data


class SmallFiles(unittest.TestCase):
    """The API on small files written here, against search and render."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='view-http-')
        cls.files = {}
        for name, shape in {'small.a': (60, 40, 3, 4, 1, 30),
                            'small.b': (200, 120, 5, 6, 2, 80),
                            'tiny': (3, 5, 2, 2, 3, 1),
                            'wide': (30, 1000, 2, 3, 4, 20),
                            # Templates of one cell lie at half the cells or
                            # more: answers of megabytes, written while sent.
                            'cells': (200, 300, 2, 1, 5, 0)}.items():
            path = os.path.join(cls.folder, name)
            write_test_file(path, *shape)
            cls.files[name] = path
        cls.before = cls.listing()
        cls.server = ServedView(VIEW, list(cls.files.values()))
        cls.client = Client(cls.server.port)

    @classmethod
    def tearDownClass(cls):
        code = cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)
        assert code == 0, code

    @classmethod
    def listing(cls):
        return sorted((entry.name, entry.stat().st_size, entry.stat().st_mtime_ns)
                      for entry in os.scandir(cls.folder))

    def test_files_as_search_counts_them(self):
        status, files = self.client.json('/api/files')
        self.assertEqual(status, 200)
        self.assertEqual([f['name'] for f in files], list(self.files))
        for entry in files:
            path = self.files[entry['name']]
            (rows, columns, templates, side), _, _ = read_test_file(path)
            upright, half = search_counts(path)
            self.assertEqual(entry, {'name': entry['name'], 'rows': rows, 'columns': columns,
                                     'templates': templates, 'side': side,
                                     'bytes': os.path.getsize(path), 'upright': upright,
                                     'half_turned': half, 'manifest': None})

    def test_occurrences_as_search_lists_them(self):
        for name, path in self.files.items():
            (rows, columns, _, side), _, _ = read_test_file(path)
            found = search_list(SEARCH, path)
            spans = [(1, rows, 1, columns), (1, 1, 1, 1), (rows, rows, columns, columns),
                     (max(1, rows // 3), max(1, rows // 2), max(1, columns // 4), columns)]
            for a, b, c, d in spans:
                with self.subTest(name=name, rows=(a, b), columns=(c, d)):
                    status, listed = self.client.json(
                        '/api/files/%s/occurrences?rows=%d:%d&columns=%d:%d' % (name, a, b, c, d))
                    self.assertEqual(status, 200)
                    expected = [{'template': k, 'orientation': o, 'row': r, 'column': col}
                                for k, o, r, col in found if a <= r <= b and c <= col <= d]
                    self.assertEqual(listed, expected)

    def test_region_as_render_draws_it(self):
        for name, path in self.files.items():
            (rows, columns, _, _), _, _ = read_test_file(path)
            cases = [('1:%d' % rows, '1:%d' % columns, None, None), ('1:1', '1:1', 1, None),
                     ('%d:%d' % (max(1, rows - 7), rows), '%d:%d' % (max(1, columns - 9), columns), 16, None),
                     ('%d:%d' % ((rows + 1) // 2, rows), '1:%d' % min(columns, 50), 3, None),
                     ('1:%d' % rows, '1:%d' % columns, 2, 2)]
            for r, c, scale, template in cases:
                with self.subTest(name=name, rows=r, columns=c, scale=scale, template=template):
                    query = 'rows=%s&columns=%s' % (r, c) + ('&scale=%d' % scale if scale else '') + \
                        ('&template=%d' % template if template else '')
                    status, kind, body = self.client.get('/api/files/%s/region.png?%s' % (name, query))
                    self.assertEqual((status, kind), (200, 'image/png'))
                    self.assertEqual(hashlib.sha256(body).hexdigest(),
                                     hashlib.sha256(render_bytes(path, r, c, scale, tempfile.gettempdir(),
                                                                 template)).hexdigest())

    def test_next_and_previous_walk_the_list_of_search(self):
        for name, path in self.files.items():
            if name == 'cells':
                continue  # a walk of tens of thousands of steps, from a cell that holds some
            (rows, columns, templates, _), _, _ = read_test_file(path)
            found = search_list(SEARCH, path)
            for k in range(1, templates + 1):
                for orientation in (None, 'upright', 'half-turned'):
                    expected = [f for f in found
                                if f[0] == k and (orientation is None or f[1] == orientation)]
                    choice = '&orientation=' + orientation if orientation else ''
                    with self.subTest(name=name, template=k, orientation=orientation):
                        walked = []
                        query = 'row=1&column=1'
                        while len(walked) <= len(expected):
                            status, step = self.client.json(
                                '/api/files/%s/next?template=%d&%s%s' % (name, k, query, choice))
                            self.assertEqual(status, 200)
                            if step is None:
                                break
                            walked.append((step['template'], step['orientation'], step['row'], step['column']))
                            query = 'row=%d&column=%d&current=%s' % (step['row'], step['column'], step['orientation'])
                        self.assertEqual(walked, expected)
                        back = []
                        query = 'row=%d&column=%d&current=half-turned' % (rows, columns)
                        while len(back) <= len(expected):
                            status, step = self.client.json(
                                '/api/files/%s/next?template=%d&%s%s&direction=previous' % (name, k, query, choice))
                            if step is None:
                                break
                            back.append((step['template'], step['orientation'], step['row'], step['column']))
                            query = 'row=%d&column=%d&current=%s' % (step['row'], step['column'], step['orientation'])
                        self.assertEqual(back, expected[::-1])

    def test_tiles_at_every_zoom(self):
        name = 'small.b'
        for zoom in range(-10, 7):
            with self.subTest(zoom=zoom):
                status, kind, body = self.client.get('/api/files/%s/tiles/%d/0/0.png' % (name, zoom))
                self.assertEqual((status, kind), (200, 'image/png'))
                self.assertTrue(body.startswith(b'\x89PNG'))
                status, kind, _ = self.client.get('/api/files/%s/tiles/%d/0/0.png?template=2' % (name, zoom))
                self.assertEqual(status, 200)
        status, _, _ = self.client.get('/api/files/small.b/overview.png')
        self.assertEqual(status, 200)
        status, _, _ = self.client.get('/api/files/small.b/templates/5.png?scale=4')
        self.assertEqual(status, 200)

    def test_digits_as_the_file_has_them(self):
        _, _, picture = read_test_file(self.files['small.b'])
        status, lines = self.client.json('/api/files/small.b/digits?rows=5:9&columns=7:30')
        self.assertEqual(status, 200)
        self.assertEqual(lines, [line[6:30] for line in picture[4:9]])

    def test_every_error_says_why(self):
        cases = [
            (404, '/api/files/nothing/occurrences?rows=1:2&columns=1:2'),
            (404, '/api/files/small.a/nothing'),
            (404, '/api/nothing'),
            (404, '/nothing.html'),
            (404, '/api/files/small.a/tiles/7/0/0.png'),
            (404, '/api/files/small.a/tiles/-11/0/0.png'),
            (404, '/api/files/small.a/tiles/0/1/0.png'),
            (404, '/api/files/small.a/tiles/0/0/1.png'),
            (404, '/api/files/small.a/tiles/0/-1/0.png'),
            (404, '/api/files/small.a/tiles/x/0/0.png'),
            (404, '/api/files/small.a/templates/4.png'),
            (404, '/api/files/small.a/templates/0.png'),
            (400, '/api/files/small.a/occurrences'),
            (400, '/api/files/small.a/occurrences?rows=1:2'),
            (400, '/api/files/small.a/occurrences?rows=2:1&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=0:1&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=1:61&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=1:2&columns=1:41'),
            (400, '/api/files/small.a/occurrences?rows=1-2&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=+1:2&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=1:2:3&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=:2&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=1:99999999999999999999&columns=1:2'),
            (400, '/api/files/small.a/occurrences?rows=1:2&columns=1:2&colour=red'),
            (400, '/api/files/small.a/occurrences?rows=1:2&rows=1:3&columns=1:2'),
            (400, '/api/files/small.a/region.png?rows=1:2&columns=1:2&scale=0'),
            (400, '/api/files/small.a/region.png?rows=1:2&columns=1:2&scale=65'),
            (400, '/api/files/wide/region.png?rows=1:30&columns=1:1000&scale=8'),
            (400, '/api/files/small.a/region.png?rows=1:2'),
            (400, '/api/files/small.a/region.png?rows=1:2&columns=1:2&template=4'),
            (400, '/api/files/small.a/next?row=1&column=1'),
            (400, '/api/files/small.a/next?template=4&row=1&column=1'),
            (400, '/api/files/small.a/next?template=1&row=61&column=1'),
            (400, '/api/files/small.a/next?template=1&row=1'),
            (400, '/api/files/small.a/next?template=1&row=1&column=1&orientation=sideways'),
            (400, '/api/files/small.a/next?template=1&row=1&column=1&current=none'),
            (400, '/api/files/small.a/next?template=1&row=1&column=1&direction=back'),
            (400, '/api/files/small.a/bands?template=9'),
            (400, '/api/files/small.a/digits?rows=1:60&columns=1:41'),
            (400, '/api/files/small.a/tiles/0/0/0.png?template=x'),
            (400, '/api/files/small.a/overview.png?x=1'),
            (400, '/api/files?x=1'),
            (400, '/view.js?x=1'),
        ]
        for status, path in cases:
            with self.subTest(path=path):
                got, kind, body = self.client.get(path)
                self.assertEqual(got, status)
                self.assertTrue(kind.startswith('application/json'), kind)
                error = json.loads(body)
                self.assertEqual(list(error), ['error'])
                self.assertTrue(error['error'])

    def test_too_large_requests(self):
        status, _, body = self.client.get('/api/files', method='POST', body=b'x' * 100000,
                                          headers={'Content-Type': 'text/plain'})
        self.assertGreaterEqual(status, 400)
        self.assertLess(status, 500)
        status, _, _ = self.client.get('/api/files/' + 'a' * 20000)
        self.assertGreaterEqual(status, 400)
        self.assertLess(status, 500)
        reply = self.client.raw(b'GET /api/files HTTP/1.1\r\nHost: x\r\nX-Long: ' + b'y' * 20000 + b'\r\n\r\n')
        self.assertRegex(reply.split(b'\r\n')[0].decode(), r'^HTTP/1\.1 4\d\d ')
        for method in ('POST', 'PUT', 'DELETE', 'PATCH'):
            with self.subTest(method=method):
                status, _, _ = self.client.get('/api/files', method=method, body=b'')
                self.assertGreaterEqual(status, 400)
                self.assertLess(status, 500)

    def test_hostile_paths_find_nothing(self):
        paths = ['/../../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd',
                 '//etc/passwd', '/etc/passwd', '/api/files/..%2f..%2fetc%2fpasswd/occurrences?rows=1:1&columns=1:1',
                 '/api/files/%2fetc%2fpasswd/occurrences?rows=1:1&columns=1:1',
                 '/api/files/%2e%2e/occurrences?rows=1:1&columns=1:1',
                 '/api/files/../small.a/occurrences?rows=1:1&columns=1:1',
                 '/api/files/' + self.files['small.a'].replace('/', '%2f') + '/occurrences?rows=1:1&columns=1:1',
                 '/leaflet/../../../../usr/share/javascript/leaflet/leaflet.js',
                 '/leaflet/%2e%2e/view.js', '/view.js%00.png', '/./view.js', '/index.html/',
                 '/api/files/small.a%00/occurrences?rows=1:1&columns=1:1',
                 '/api/files/small.a/../../tiny/occurrences?rows=1:1&columns=1:1',
                 '/' + os.path.basename(self.files['small.a']), '/small.a']
        for path in paths:
            with self.subTest(path=path):
                reply = self.client.raw(('GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n'
                                         % path).encode())
                line = reply.split(b'\r\n')[0].decode()
                self.assertRegex(line, r'^HTTP/1\.1 (404|400) ')
                self.assertNotIn(b'root:', reply)
        # An absolute address in the request line is no way around it either.
        reply = self.client.raw(b'GET http://127.0.0.1/../../etc/passwd HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n')
        self.assertRegex(reply.split(b'\r\n')[0].decode(), r'^HTTP/1\.1 4\d\d ')

    def test_the_page_files(self):
        for path, kind in (('/', 'text/html'), ('/index.html', 'text/html'), ('/view.js', 'text/javascript'),
                           ('/view.css', 'text/css'), ('/leaflet/leaflet.js', 'text/javascript'),
                           ('/leaflet/leaflet.css', 'text/css')):
            with self.subTest(path=path):
                status, got, body = self.client.get(path)
                self.assertEqual(status, 200)
                self.assertTrue(got.startswith(kind), got)
                self.assertTrue(body)

    def test_slow_and_stalled_clients_hold_up_no_other(self):
        stalled = []
        try:
            for _ in range(8):
                sock = socket.create_connection(('127.0.0.1', self.server.port), timeout=TIMEOUT)
                sock.sendall(b'GET /api/files HTTP/1.1\r\nHost: x\r\n')  # and never the end
                stalled.append(sock)
            # A client that reads nothing of a large answer.
            greedy = socket.create_connection(('127.0.0.1', self.server.port), timeout=TIMEOUT)
            greedy.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            for _ in range(20):
                greedy.sendall(b'GET /leaflet/leaflet.js HTTP/1.1\r\nHost: x\r\n\r\n')
            stalled.append(greedy)
            for _ in range(20):
                status, _, _ = self.client.get('/api/files/small.a/occurrences?rows=1:60&columns=1:40')
                self.assertEqual(status, 200)
        finally:
            for sock in stalled:
                sock.close()

    def test_requests_side_by_side(self):
        path = self.files['small.b']
        found = search_list(SEARCH, path)
        requests = []
        generator = random.Random(7)
        for _ in range(10000):
            a = generator.randint(1, 200)
            b = generator.randint(a, min(200, a + 40))
            c = generator.randint(1, 120)
            d = generator.randint(c, 120)
            if generator.random() < 0.7:
                expected = [{'template': k, 'orientation': o, 'row': r, 'column': col}
                            for k, o, r, col in found if a <= r <= b and c <= col <= d]
                requests.append(('/api/files/small.b/occurrences?rows=%d:%d&columns=%d:%d' % (a, b, c, d), expected))
            else:
                requests.append(('/api/files/small.b/tiles/%d/0/0.png' % generator.randint(-10, 6), None))
        tiles = {}
        for path_, expected in requests:
            if expected is None and path_ not in tiles:
                tiles[path_] = self.client.get(path_)[2]
        failures = []
        lock = threading.Lock()

        def work(part):
            connection = http.client.HTTPConnection('127.0.0.1', self.server.port, timeout=TIMEOUT)
            for path_, expected in part:
                try:
                    connection.request('GET', path_)
                    response = connection.getresponse()
                    body = response.read()
                    good = response.status == 200 and (
                        json.loads(body) == expected if expected is not None else body == tiles[path_])
                    if response.getheader('Connection', '').lower() == 'close':
                        connection.close()
                        connection = http.client.HTTPConnection('127.0.0.1', self.server.port, timeout=TIMEOUT)
                except (OSError, http.client.HTTPException) as error:
                    good = False
                    body = repr(error).encode()
                    connection.close()
                    connection = http.client.HTTPConnection('127.0.0.1', self.server.port, timeout=TIMEOUT)
                if not good:
                    with lock:
                        failures.append((path_, body[:200]))
            connection.close()

        threads = [threading.Thread(target=work, args=(requests[i::64],)) for i in range(64)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])

    def test_zz_nothing_was_written(self):
        self.assertEqual(self.listing(), self.before)


class StartAndEnd(unittest.TestCase):
    """The program's start: its first line, its refusals, its end."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='view-start-')
        self.good = os.path.join(self.folder, 'good')
        write_test_file(self.good, 20, 10, 2, 3, 5, 4)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_view(self, *arguments):
        return subprocess.run([VIEW, *arguments], capture_output=True, text=True, timeout=TIMEOUT)

    def test_an_invalid_file_as_validate_tells_it(self):
        bad = os.path.join(self.folder, 'bad')
        with open(self.good, 'rb') as stream:
            data = bytearray(stream.read())
        data[-5] = ord('2')
        with open(bad, 'wb') as stream:
            stream.write(data)
        result = self.run_view('--port', '0', self.good, bad)
        validated = subprocess.run([VALIDATE, bad], capture_output=True, text=True)
        self.assertEqual(result.returncode, 43)
        self.assertEqual(result.stdout, '')
        self.assertEqual(result.stderr, validated.stderr)

    def test_refusals(self):
        missing = os.path.join(self.folder, 'missing')
        other = os.path.join(self.folder, 'other')
        os.makedirs(other)
        shutil.copy(self.good, os.path.join(other, 'good'))
        for arguments in ([missing], [self.good, missing], [self.good, os.path.join(other, 'good')],
                          [], ['--port', '70000', self.good], ['--port', 'x', self.good],
                          ['--bind', 'no-such-address', self.good], ['--frobnicate', self.good],
                          ['--manifest', missing, self.good], [self.folder], ['-']):
            with self.subTest(arguments=arguments):
                result = self.run_view('--port', '0', *arguments) if '--port' not in arguments \
                    else self.run_view(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, '')
                self.assertTrue(result.stderr.startswith(('view: ', missing, self.folder)), result.stderr)

    def test_help_and_version(self):
        result = self.run_view('--help')
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith('usage: view '))
        result = self.run_view('--version')
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r'^view \(.*\) \d')

    def test_manifest_verdicts_and_the_end(self):
        changed = os.path.join(self.folder, 'changed')
        write_test_file(changed, 20, 10, 2, 3, 6, 4)
        unlisted = os.path.join(self.folder, 'unlisted')
        write_test_file(unlisted, 20, 10, 2, 3, 7, 4)
        manifest = os.path.join(self.folder, 'SUMS')
        with open(self.good, 'rb') as stream:
            digest = hashlib.sha256(stream.read()).hexdigest()
        with open(manifest, 'w') as stream:
            stream.write('%s  good\n%s  changed\n' % (digest, '0' * 64))
        for stop in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=stop):
                server = ServedView(VIEW, [self.good, changed, unlisted], '--manifest', manifest)
                try:
                    status, files = Client(server.port).json('/api/files')
                    self.assertEqual(status, 200)
                    self.assertEqual([f['manifest'] for f in files], ['OK', 'FAILED', None])
                finally:
                    server.process.send_signal(stop)
                    code = server.process.wait(TIMEOUT)
                    server.stop()
                self.assertEqual(code, 0)


class TheSet(unittest.TestCase):
    """The API on files of the set, against search and render."""

    @classmethod
    def setUpClass(cls):
        if not SET_FILES:
            raise unittest.SkipTest('no files of the set given')
        cls.server = ServedView(VIEW, SET_FILES)
        cls.client = Client(cls.server.port)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_counts_occurrences_and_regions(self):
        status, files = self.client.json('/api/files')
        self.assertEqual(status, 200)
        for path, entry in zip(SET_FILES, files):
            name = os.path.basename(path)
            self.assertEqual(entry['name'], name)
            upright, half = search_counts(path)
            self.assertEqual((entry['upright'], entry['half_turned']), (upright, half))
            found = search_list(SEARCH, path) if sum(upright) + sum(half) < 1000000 else None
            rows, columns = entry['rows'], entry['columns']
            for a, b, c, d, scale in ((1, 256, 1, 256, 4), (rows - 255, rows, columns - 255, columns, 2),
                                      (rows // 2, rows // 2 + 100, 300, 500, 8)):
                with self.subTest(name=name, rows=(a, b), columns=(c, d)):
                    status, listed = self.client.json(
                        '/api/files/%s/occurrences?rows=%d:%d&columns=%d:%d' % (name, a, b, c, d))
                    self.assertEqual(status, 200)
                    if found is not None:
                        self.assertEqual(listed, [{'template': k, 'orientation': o, 'row': r, 'column': col}
                                                  for k, o, r, col in found
                                                  if a <= r <= b and c <= col <= d])
                    status, _, body = self.client.get('/api/files/%s/region.png?rows=%d:%d&columns=%d:%d&scale=%d'
                                                      % (name, a, b, c, d, scale))
                    self.assertEqual(status, 200)
                    self.assertEqual(body, render_bytes(path, '%d:%d' % (a, b), '%d:%d' % (c, d), scale,
                                                        tempfile.gettempdir()))
            if found is not None:
                k = max(range(1, entry['templates'] + 1), key=lambda t: 0 < upright[t - 1] < 5000 and upright[t - 1])
                expected = [f for f in found if f[0] == k][:30]
                walked = []
                query = 'row=1&column=1'
                for _ in expected:
                    status, step = self.client.json('/api/files/%s/next?template=%d&%s' % (name, k, query))
                    walked.append((step['template'], step['orientation'], step['row'], step['column']))
                    query = 'row=%d&column=%d&current=%s' % (step['row'], step['column'], step['orientation'])
                self.assertEqual(walked, expected)


if __name__ == '__main__':
    VIEW, SEARCH, RENDER, VALIDATE, *SET_FILES = sys.argv[1:]
    sys.argv = sys.argv[:1]
    unittest.main(verbosity=1)
