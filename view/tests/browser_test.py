"""The page of view in a real browser: headless Chromium driven through
chromium-driver. The page lists the files; a file opened at a place that
the address names shows that place's cells, their pixels checked against
the file's digits; choosing a template and stepping to the next occurrence
goes where search --list says it lies.

usage: browser_test.py VIEW SEARCH OUTPUT_DIR FILE...
Exits with 77 when Chromium, its driver or Selenium is missing."""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from served_view import ServedView, read_test_file, search_list, skip

WAIT_SECONDS = 60

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip('python3-selenium is missing')

CHROMIUM = shutil.which('chromium')
DRIVER = shutil.which('chromedriver')
if not CHROMIUM or not DRIVER:
    skip('chromium or chromium-driver is missing')


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ['--headless', '--disable-gpu', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--user-data-dir=' + profile,
                     '--window-size=1200,800', '--force-device-scale-factor=1',
                     '--proxy-server=direct://', '--proxy-bypass-list=*']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def png_pixels(png):
    """The RGB pixels of a PNG screenshot, read with the standard library
    alone: rows of (r, g, b) tuples."""
    import struct
    import zlib
    assert png[:8] == b'\x89PNG\r\n\x1a\n'
    at = 8
    data = b''
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            data += body
        at += 12 + length
    raw = zlib.decompress(data)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return rows


def wait_ready(browser):
    WebDriverWait(browser, WAIT_SECONDS).until(
        lambda b: b.execute_script('return window.viewPage && window.viewPage.ready()'))
    time.sleep(0.3)  # the last tiles' fade-in
    WebDriverWait(browser, WAIT_SECONDS).until(
        lambda b: b.execute_script('return window.viewPage.ready()'))


def main():
    view, search, output_dir, *files = sys.argv[1:]
    os.makedirs(output_dir, exist_ok=True)
    names = [os.path.basename(path) for path in files]
    profile = tempfile.mkdtemp(prefix='view-browser-')
    failures = []
    try:
        with ServedView(view, files) as served:
            browser = start_browser(profile)
            try:
                browser.set_page_load_timeout(WAIT_SECONDS)
                # The set: a row per file.
                browser.get(served.address)
                WebDriverWait(browser, WAIT_SECONDS).until(
                    lambda b: len(b.find_elements(By.CSS_SELECTOR, '#files tbody tr')) == len(files))
                listed = [row.get_attribute('data-name')
                          for row in browser.find_elements(By.CSS_SELECTOR, '#files tbody tr')]
                if listed != names:
                    failures.append('the set lists %r, not %r' % (listed, names))
                browser.save_screenshot(os.path.join(output_dir, 'set.png'))

                # A file at a place: the cells round it, pixel by pixel.
                path = files[0]
                (rows, columns, templates, side), _, picture = read_test_file(path)
                row, column = min(rows, 2345), min(columns, 456)
                browser.get(served.address + '#file=%s&row=%d&column=%d&zoom=4'
                            % (names[0], row, column))
                wait_ready(browser)
                shot = browser.get_screenshot_as_png()
                with open(os.path.join(output_dir, 'place.png'), 'wb') as stream:
                    stream.write(shot)
                pixels = png_pixels(shot)
                checked = 0
                for r in range(row - 8, row + 9):
                    for c in range(column - 8, column + 9):
                        if not (1 <= r <= rows and 1 <= c <= columns):
                            continue
                        corner = browser.execute_script(
                            'return window.viewPage.cellCorner(arguments[0], arguments[1])', r, c)
                        # Inside the cell, off its grid line and its digit.
                        x, y = round(corner['x']) + 3, round(corner['y']) + 3
                        red, green, blue = pixels[y][x]
                        shown = '1' if red + green + blue < 3 * 128 else '0'
                        # An outline of an occurrence may lie on the pixel: it is coloured.
                        if max(red, green, blue) - min(red, green, blue) > 60:
                            continue
                        checked += 1
                        if shown != picture[r - 1][c - 1]:
                            failures.append('cell %d, %d shows %s at (%d, %d), the file holds %s'
                                            % (r, c, shown, x, y, picture[r - 1][c - 1]))
                if checked < 200:
                    failures.append('only %d cells could be checked' % checked)

                # A template chosen, and next: the first occurrence after the
                # top left cell in view, as search --list orders them.
                found = search_list(search, path)
                k = max(range(1, templates + 1),
                        key=lambda t: sum(1 for f in found if f[0] == t and f[2] > row))
                browser.find_element(By.CSS_SELECTOR, '#templates li[data-template="%d"]' % k).click()
                wait_ready(browser)
                corner = browser.execute_script(
                    'const p = state.map.getBounds().getNorthWest();'
                    'return cellAt(p);')
                start = (corner['row'], corner['column'])
                expected = next((f for f in found if f[0] == k and (f[2], f[3]) >= start), None)
                browser.find_element(By.ID, 'next').click()
                WebDriverWait(browser, WAIT_SECONDS).until(
                    lambda b: b.find_element(By.ID, 'current').get_attribute('data-row'))
                wait_ready(browser)
                current = browser.find_element(By.ID, 'current')
                shown = (k, current.get_attribute('data-orientation'),
                         int(current.get_attribute('data-row')),
                         int(current.get_attribute('data-column')))
                if expected is None or shown != expected:
                    failures.append('next went to %r; search --list has %r' % (shown, expected))
                browser.save_screenshot(os.path.join(output_dir, 'next.png'))
                # And on with the key, to the one after it.
                after = next((f for f in found if f[0] == k and f > expected), None) if expected else None
                browser.find_element(By.TAG_NAME, 'body').send_keys('n')
                WebDriverWait(browser, WAIT_SECONDS).until(
                    lambda b: int(b.find_element(By.ID, 'current').get_attribute('data-row')) != shown[2]
                    or int(b.find_element(By.ID, 'current').get_attribute('data-column')) != shown[3]
                    or after is None)
                current = browser.find_element(By.ID, 'current')
                again = (k, current.get_attribute('data-orientation'),
                         int(current.get_attribute('data-row')),
                         int(current.get_attribute('data-column')))
                if after is not None and again != after:
                    failures.append('the key n went to %r; search --list has %r' % (again, after))
                # And back with the key p, to the first again.
                if after is not None:
                    browser.find_element(By.TAG_NAME, 'body').send_keys('p')
                    WebDriverWait(browser, WAIT_SECONDS).until(
                        lambda b: (int(b.find_element(By.ID, 'current').get_attribute('data-row')),
                                   int(b.find_element(By.ID, 'current').get_attribute('data-column')))
                        != (again[2], again[3]))
                    current = browser.find_element(By.ID, 'current')
                    back = (k, current.get_attribute('data-orientation'),
                            int(current.get_attribute('data-row')),
                            int(current.get_attribute('data-column')))
                    if back != expected:
                        failures.append('the key p went to %r; search --list has %r before %r'
                                        % (back, expected, after))
                # The address keeps the view.
                hash_ = browser.execute_script('return location.hash')
                if 'template=%d' % k not in hash_ or 'file=' + names[0] not in hash_:
                    failures.append('the address %r does not keep the view' % hash_)
                # Go to a place: the view's centre, and so the address, is there.
                goal = (min(rows, 777), min(columns, 55))
                browser.find_element(By.ID, 'goto-row').send_keys(str(goal[0]))
                browser.find_element(By.ID, 'goto-column').send_keys(str(goal[1]))
                browser.find_element(By.CSS_SELECTOR, '#goto button').click()
                WebDriverWait(browser, WAIT_SECONDS).until(
                    lambda b: 'row=%d&column=%d&' % goal in b.execute_script('return location.hash'))
            finally:
                browser.quit()
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    for failure in failures:
        print('FAILED: ' + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
