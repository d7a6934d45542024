"""A school for the teacher page's browser test: the demo school with a third map (12 courses in
all), 30 pupils in two classes (one named like a script), a teacher, and results for the pupils
the app does not play, posted through the pupils' own API."""
import copy
import json
import random
import urllib.parse
import urllib.request

SCRIPT_NAME = '<script>alert(1)</script>'


def widen(school):
    """Adds a map copied from the demo school's second one, with courses enough for 12."""
    garden = school['maps'][1]
    playground = copy.deepcopy(garden)
    playground['key'] = 'playground'
    playground['title'] = '操場 Playground'
    point = playground['points'][0]
    point['key'] = 'field'
    point['title'] = '運動場 Sports Field'
    library, lab = school['maps'][0]['points'][0], school['maps'][0]['points'][1]
    extra = [copy.deepcopy(c) for c in (library['courses'] + lab['courses'])[:3]]
    titles = ['運動單字 Sports Words', '球類配對 Ball Match', '跑道圖卡 Track Pictures',
              '操場任務 Field Mission', '運動會配對 Sports Day Match']
    point['courses'] = [copy.deepcopy(c) for c in point['courses']] + extra
    for index, (course, title) in enumerate(zip(point['courses'], titles)):
        course['key'] = f'field_{index}'
        course['title'] = title
    school['maps'].append(playground)


def add_pupils(school, demo_account):
    pupils = [{'account': demo_account, 'name': '王小明', 'class': '三年甲班'}]
    surnames = '陳林黃張李王吳劉蔡楊許鄭謝郭洪曾邱廖賴周'
    given = ['怡君', '志明', '雅婷', '冠宇', '宜蓁', '家豪', '欣妤', '柏翰', '詩涵', '承恩']
    for i in range(1, 28):
        pupils.append({'account': f'p{i:02d}', 'name': surnames[i % 20] + given[i % 10],
                       'class': '三年甲班' if i < 15 else '三年乙班'})
    pupils.append({'account': 'p99', 'name': SCRIPT_NAME, 'class': '三年乙班'})
    school['pupils'] = [p for p in school['pupils'] if p['account'] != demo_account] + pupils
    return pupils


def post(url, fields):
    data = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=30) as reply:
        return json.loads(reply.read())


def play_for_others(base, pupils):
    """Results for every pupil but the app's: each course played or not, at random with a fixed
    seed, on two school days."""
    chance = random.Random(7)
    api = base + 'api/orvela/'
    for pupil in pupils[1:]:
        if 'password' not in pupil:
            continue
        token = post(api + 'user/login', {'account': pupil['account'],
                                          'password': pupil['password']})['data']['token']
        for map_ in post(api + 'map/all', {'token': token})['data']:
            for point in map_['points']:
                point_id = str(point['point_id'])
                courses = post(api + 'exam/get_questions', {'point_id': point_id, 'token': token})
                for course in courses['data']:
                    if chance.random() < 0.25:
                        continue
                    day = f'2024-09-0{chance.choice([2, 3])} 10:{chance.randint(10, 59)}:00'
                    play(api, token, point_id, course, day, chance)


def play(api, token, point_id, course, day, chance):
    course_id = str(course['course_id'])
    base = {'token': token, 'point_id': point_id, 'create_time': day}
    kind = course['type']
    if kind == 3:
        total = len(course['questions'])
        right = chance.randint(max(total - 2, 0), total)
        post(api + 'exam/send_course_test_result',
             dict(base, course_id=course_id, cost_time='55', count_correct_pair=str(right),
                  count_wrong_pair=str(chance.randint(0, 3))))
    elif kind == 4:
        wrong = {f'count_wrong_discover_{k}': str(chance.choice([0, 0, 1, 2]))
                 for k in ('choice', 'recording', 'text', 'sentence', 'spell')}
        post(api + 'exam/send_course_test_result',
             dict(base, course_id=course_id, cost_time='300', **wrong))
    elif kind == 2:
        for question in course['questions']:
            if chance.random() < 0.7:
                post(api + 'exam/send_single_test_result',
                     dict(base, question_id=str(question['question_id'])))
    elif kind == 5:
        for stage in course['stages']:
            for pin in stage['pins']:
                if chance.random() < 0.6:
                    post(api + 'exam/send_single_test_result', dict(base, pin_id=str(pin['pin_id'])))
    post(api + 'exam/keep_counting',
         dict(base, course_id=course_id, cost_time=str(chance.randint(30, 900)),
              random_code=f'run-{chance.randint(0, 10**9)}'))
