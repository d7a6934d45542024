"""The teacher page in headless Chromium against a real server: the headless app plays the AR
game and the dictionary as a pupil, then a teacher signs in with the keyboard, sees those results,
opens the pupil, plays the recording, exports the CSV, and every page is photographed in the
three languages.

  Usage: /usr/bin/python3 teacher_page_test.py BIN_DIR WORK_DIR SCRIPTS_DIR
Screenshots are left in WORK_DIR/shots."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import school_setup  # noqa: E402

BIN, WORK, SCRIPTS = sys.argv[1:4]
DATA, MEDIA, SHOTS = (os.path.join(WORK, name) for name in ('server', 'media', 'shots'))
LANGUAGES = ['zh-Hant', 'zh-Hans', 'en']
FAST_HASH = ['--hash-iterations', '1000']


def server_command(*args):
    return [os.path.join(BIN, 'sorvanta-server'), *args]


def run(command, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True, text=True, timeout=240)
    if done.returncode != 0:
        raise AssertionError(f'{command[0]} failed: {done.stderr}{done.stdout}')
    return done.stdout


class Server:
    def __init__(self, *extra):
        self.log = open(os.path.join(WORK, 'server.log'), 'w+')
        self.process = subprocess.Popen(
            server_command('--port', '0', '--data', DATA, '--media', MEDIA, *FAST_HASH, *extra),
            stdout=self.log, stderr=subprocess.STDOUT, text=True)
        self.url = self.wait_for(r'^listening on (http:\S+)$')

    def wait_for(self, pattern):
        for _ in range(300):
            self.log.seek(0)
            found = re.search(pattern, self.log.read(), re.M)
            if found:
                return found.group(1)
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.log.seek(0)
        raise AssertionError('the server did not start: ' + self.log.read())

    def lines(self, pattern):
        self.log.seek(0)
        return re.findall(pattern, self.log.read(), re.M)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=20)


def prepare_school():
    """The demo school loaded once (its pupils' passwords are printed then), then widened."""
    first = Server('--demo')
    demo = first.lines(r'^demo pupil: (\S+) / (.*)$')
    first.stop()
    school = json.loads(run(server_command('export', '--data', DATA)))
    school_setup.widen(school)
    pupils = school_setup.add_pupils(school, demo[0][0])
    path = os.path.join(WORK, 'school.json')
    with open(path, 'w') as file:
        json.dump(school, file, ensure_ascii=False)
    # The new pupils' passwords are shown once, as CSV.
    shown = run(server_command('import', '--data', DATA, '--school', path, '--media', MEDIA,
                               *FAST_HASH))
    passwords = dict(line.split(',')[0::3] for line in shown.splitlines()[1:])
    for pupil in pupils[1:]:
        pupil['password'] = passwords[pupil['account']]
    pupils[0]['password'] = demo[0][1]
    run(server_command('add-teacher', '--data', DATA, '--account', 'lin', '--name', '林老師',
                       '--password', '-', *FAST_HASH), stdin='teach-pw\n')
    return pupils


def app_plays(server, pupil, script):
    """The headless app signs the pupil in and plays one of the end-to-end scripts."""
    with open(os.path.join(SCRIPTS, script)) as file:
        text = file.read()
    text = (text.replace('@ACCOUNT@', pupil['account']).replace('@PASSWORD@', pupil['password'])
            .replace('@WORK@', WORK).replace('@FIXTURES@', os.path.join(SCRIPTS, '..', 'fixtures', 'media')))
    session = os.path.join(WORK, 'session.txt')
    with open(session, 'w') as file:
        file.write(text)
    config = os.path.join(WORK, 'app.conf')
    with open(config, 'w') as file:
        file.write(f"cloudLink = {server.url.rstrip('/')}\nvoiceLink = {server.url}api\n")
    app_data = os.path.join(WORK, 'app-data-' + script)
    shutil.rmtree(app_data, ignore_errors=True)
    run([os.path.join(BIN, 'sorvanta'), '--headless', '--config', config, '--data', app_data,
         '--cache', os.path.join(WORK, 'app-cache'), '--seed', '3', '--script', session])


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--autoplay-policy=no-user-gesture-required', '--window-size=1600,1000',
                 '--lang=zh-TW', f'--user-data-dir={profile}']:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class Page:
    def __init__(self, driver, base):
        self.driver, self.base = driver, base
        self.wait = WebDriverWait(driver, 15)

    def find(self, css):
        """The element, once the page has finished drawing."""
        self.wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, 'body[data-ready]'))
        return self.wait.until(lambda d: d.find_element(By.CSS_SELECTOR, css))

    def go(self, action):
        """Runs an action that draws another view; find() then waits for that one."""
        self.driver.execute_script('delete document.body.dataset.ready')
        action()

    def until_text(self, css, text):
        self.find(css)
        self.wait.until(lambda d: text in d.find_element(By.CSS_SELECTOR, css).text)

    def shoot(self, name):
        # The whole page, however tall: the window is made as high as the document first.
        height = self.driver.execute_script('return document.documentElement.scrollHeight')
        self.driver.set_window_size(1600, max(1000, min(height, 4000)))
        time.sleep(0.2)
        self.driver.save_screenshot(os.path.join(SHOTS, name + '.png'))
        self.driver.set_window_size(1600, 1000)

    def language(self, lang):
        if self.driver.execute_script('return document.documentElement.lang') == lang:
            return
        select = Select(self.find('#lang'))
        self.go(lambda: select.select_by_value(lang))
        self.find('main')

    def each_language(self, name, ready_css):
        for lang in LANGUAGES:
            self.language(lang)
            self.find(ready_css)
            self.shoot(f'{name}-{lang}')
        self.language('zh-Hant')


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def teacher_session(page, pupils, demo):
    driver = page.driver
    driver.get(page.base + 'teacher/')
    page.find('#account')
    page.each_language('1-sign-in', '#account')
    # Signed in with the keyboard alone.
    page.find('#account').send_keys('lin', Keys.TAB, 'teach-pw', Keys.ENTER)
    page.find('table.progress')
    rows = driver.find_elements(By.CSS_SELECTOR, 'table.progress tbody tr')
    check(len(rows) == 30, f'{len(rows)} rows for the 30 pupils')
    headers = driver.find_elements(By.CSS_SELECTOR, 'table.progress th.course')
    check(len(headers) == 12, f'{len(headers)} courses')
    # The pupil named like a script is shown as text, and nothing ran.
    check(driver.find_elements(By.LINK_TEXT, school_setup.SCRIPT_NAME), 'the script name as text')
    check(not driver.execute_script('return document.querySelectorAll("tbody script").length'),
          'a script element in the table')
    # What the app sent a moment before: the dictionary word and the picture hunt's 95 points.
    demo_row = driver.find_element(By.XPATH, f"//tr[th/a[text()='{demo['name']}']]")
    cells = [c.text for c in demo_row.find_elements(By.CSS_SELECTOR, 'td')]
    titles = [h.get_attribute('title') for h in headers]
    check(cells[titles.index('找一找圖卡 Picture Hunt')].startswith('95'), f'game cell {cells}')
    check(cells[titles.index('圖書館單字 Library Words')].startswith('★'), f'word cell {cells}')
    page.each_language('2-progress', 'table.progress')

    # The CSV the export link gives: UTF-8 with a byte-order mark, the pupils and their results.
    csv = driver.execute_async_script(
        'const done = arguments[0];'
        'fetch(document.getElementById("export").href).then(r => r.arrayBuffer())'
        '.then(b => done(Array.from(new Uint8Array(b))))')
    check(bytes(csv[:3]) == b'\xef\xbb\xbf', 'the CSV has a BOM')
    text = bytes(csv[3:]).decode('utf-8')
    with open(os.path.join(SHOTS, 'progress.csv'), 'w') as file:
        file.write(text)
    check(demo['account'] in text and '王小明' in text and ',95' in text, 'the CSV rows')

    # A course, opened with the keyboard from its column head.
    link = driver.find_element(By.LINK_TEXT, '找一找圖卡 Picture Hunt')
    page.go(lambda: link.send_keys(Keys.ENTER))
    page.until_text('main h1', 'Picture Hunt')
    page.each_language('3-course', 'main table')
    page.go(lambda: driver.execute_script('location.hash = "#/progress"'))
    page.find('table.progress')

    # The pupil: results in time order and the recording, which plays.
    page.go(lambda: driver.find_element(By.LINK_TEXT, demo['name']).click())
    audio = page.find('audio')
    duration = driver.execute_async_script(
        'const [audio, done] = arguments;'
        'audio.play().then(() => done(audio.duration), (e) => done("play failed: " + e));', audio)
    check(isinstance(duration, (int, float)) and 1.0 < duration < 2.0, f'the recording: {duration}')
    page.each_language('4-pupil', 'audio')

    page.go(lambda: driver.execute_script('location.hash = "#/pupils"'))
    page.find('table.list tbody tr')
    page.each_language('5-pupils', 'table.list tbody tr')
    # A new password is shown once.
    driver.find_element(By.XPATH, "//tr[td/a[text()='p01']]//button[2]").click()
    driver.switch_to.alert.accept()
    secret = page.find('#new-password code.secret').text
    check(len(secret) == 10, f'a new password: {secret}')
    page.shoot('5-pupils-new-password')

    cards = '#/cards?class=' + str(first_class(driver))
    page.go(lambda: driver.execute_script('location.hash = arguments[0]', cards))
    page.find('.sign-in-card svg.qr')
    page.each_language('6-cards', '.sign-in-card')

    for portal in ['sso', 'store']:
        driver.get(page.base + portal)
        check(driver.find_element(By.CSS_SELECTOR, 'main .portal h1').text, portal + ' has a title')
        page.shoot('7-' + portal)


def first_class(driver):
    return driver.execute_async_script(
        'const done = arguments[0];'
        'fetch("api/session").then(r => r.json()).then(s => done(s.classes[0].id))')


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(SHOTS)
    democontent = os.path.join(BIN, 'sorvanta-democontent')
    run([democontent, '--out', MEDIA])
    pupils = prepare_school()
    server = Server()
    try:
        app_plays(server, pupils[0], 'ar_game_demo.txt')
        app_plays(server, pupils[0], 'voc_dictionary.txt')
        school_setup.play_for_others(server.url, pupils)
        profile = tempfile.mkdtemp(prefix='sorvanta-chromium-')
        driver = browser(profile)
        try:
            teacher_session(Page(driver, server.url), pupils, pupils[0])
        finally:
            driver.quit()
            shutil.rmtree(profile, ignore_errors=True)
    finally:
        server.stop()
    print('teacher page: 1 passed, 0 failed')


if __name__ == '__main__':
    main()
