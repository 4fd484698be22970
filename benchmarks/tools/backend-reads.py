"""The app's reads against a backend on this machine, signed in over HTTP as the app is, each
`runs` times, and one block's upload: one line a read with the rows answered, the median (p50) and
the 99th percentile in ms, the time being until an answer's last byte. User 1 of the year of
blocks the benchmarks load (its day is 101 days ago in the app's +9 h zone, read by the computer
"laptop", which leaves that day to the other one's blocks).

    python3 backend-reads.py <port> <e-mail> <password> <runs>
"""
import datetime, http.client, json, statistics, sys, time, uuid, urllib.parse

port, email, password, runs = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
conn = http.client.HTTPConnection('127.0.0.1', port)


def call(method, path, body=None, token=None, headers=()):
    h = {'apikey': 'local-anon-key', 'Content-Type': 'application/json'}
    if token:
        h['Authorization'] = 'Bearer ' + token
    h.update(headers)
    conn.request(method, path, body=None if body is None else json.dumps(body), headers=h)
    r = conn.getresponse()
    data = r.read()
    if r.status >= 300:
        raise SystemExit('%s %s: %d %s' % (method, path, r.status, data[:300]))
    return data


token = json.loads(call('POST', '/auth/v1/token?grant_type=password', {'email': email, 'password': password}))['access_token']
user = '00000000-0000-4000-8000-000000000001'
kst = datetime.timezone(datetime.timedelta(hours=9))
today = datetime.datetime.now(kst).date()
day = datetime.datetime.combine(today - datetime.timedelta(days=101), datetime.time(0), kst)
ts = lambda t: t.astimezone(datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%S.000Z')
q = lambda pairs: '?' + urllib.parse.urlencode(pairs, safe=',()*:')
yesterday = (today - datetime.timedelta(days=1)).isoformat()
reads = [
    ('day', 'GET', '/rest/v1/focus_activity_blocks' + q([
        ('select', 'id,started_at,ended_at,app_name,window_title,url,project_id,inferred_project_id,activity_summary,'
                   'activity_confidence,device_id,device_name,input_minutes'),
        ('user_id', 'eq.' + user.upper()), ('started_at', 'gte.' + ts(day)), ('started_at', 'lt.' + ts(day + datetime.timedelta(days=1))),
        ('or', '(device_id.is.null,device_id.neq.laptop)'), ('order', 'started_at.asc.nullslast'), ('limit', '3000')]), None),
    ('week', 'POST', '/rest/v1/rpc/project_week_minutes', {'p_weeks': 1}),
    ('board-4-weeks', 'POST', '/rest/v1/rpc/project_week_minutes', {'p_weeks': 4}),
    ('record-days', 'GET', '/rest/v1/hanil_days' + q([('select', 'day'), ('order', 'day.desc.nullslast'), ('limit', '30')]), None),
    ('record-projects', 'GET', '/rest/v1/focus_projects' + q([('select', '*'), ('order', 'created_at.asc.nullslast')]), None),
    ('record-episodes', 'GET', '/rest/v1/hanil' + q([('select', '*'), ('order', 'last_day.desc.nullslast'), ('limit', '500')]), None),
    ('record-status', 'POST', '/rest/v1/rpc/hanil_status', {}),
    ('record-day', 'GET', '/rest/v1/hanil_days' + q([('select', '*'), ('user_id', 'eq.' + user.upper()), ('day', 'eq.' + yesterday),
                                                     ('limit', '1')]), None),
    ('record-reports', 'GET', '/rest/v1/focus_reports' + q([('select', '*'), ('report_type', 'in.(daily,weekly)'),
                                                           ('order', 'created_at.desc.nullslast'), ('limit', '60')]), None),
]


def timed(method, path, body, headers=()):
    began = time.perf_counter()
    answer = call(method, path, body, token, headers)
    return (time.perf_counter() - began) * 1000, answer


def line(name, rows, took):
    took.sort()
    print('%-16s %6d %10.2f %10.2f' % (name, rows, statistics.median(took), took[min(len(took) - 1, int(len(took) * 0.99))]))


print('%-16s %6s %10s %10s' % ('read', 'rows', 'p50 ms', 'p99 ms'))
for name, method, path, body in reads:
    took = []
    for _ in range(runs):
        ms, answer = timed(method, path, body)
        took.append(ms)
    answer = json.loads(answer) if answer else None
    line(name, len(answer) if isinstance(answer, list) else 1, took)
took = []
start = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(days=2)
for i in range(runs):
    block = {'id': str(uuid.uuid4()).upper(), 'user_id': user.upper(), 'started_at': ts(start + datetime.timedelta(minutes=i)),
             'ended_at': ts(start + datetime.timedelta(minutes=i + 1)), 'app_name': 'Code', 'window_title': 'bench',
             'source': 'mac', 'device_id': 'laptop', 'device_name': '노트북', 'input_minutes': [1]}
    ms, _ = timed('POST', '/rest/v1/focus_activity_blocks?on_conflict=id', [block],
                  {'Prefer': 'resolution=ignore-duplicates,return=minimal'})
    took.append(ms)
line('upload-1-block', 1, took)
