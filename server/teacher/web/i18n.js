// The page's words in traditional Chinese, simplified Chinese and English. The choice is kept in
// the browser; without one it follows the browser's language.
const words = {
  'zh-Hant': {
    'lang.label': '語言', 'nav.progress': '學習進度', 'nav.pupils': '學生', 'nav.sign_out': '登出',
    'sign_in.title': '教師登入', 'sign_in.account': '帳號', 'sign_in.password': '密碼',
    'sign_in.submit': '登入', 'error.wrong_password': '帳號或密碼錯誤。',
    'error.too_many_attempts': '登入失敗次數過多，請稍後再試。',
    'error.not_found': '找不到這筆資料，或您沒有權限查看。', 'error.bad_csrf': '頁面已過期，請重新整理。',
    'error.account_taken': '這個帳號已有人使用。', 'error.bad_field': '欄位內容不正確。',
    'error.internal': '伺服器發生錯誤，請稍後再試。', 'error.network': '無法連線到伺服器。',
    'filter.class': '班級', 'filter.point': '地點', 'filter.from': '開始日期', 'filter.to': '結束日期',
    'filter.all_classes': '全部班級', 'filter.all_points': '全部地點', 'filter.apply': '套用',
    'progress.title': '全班學習進度', 'progress.export': '匯出 CSV', 'progress.pupil': '學生',
    'progress.none': '沒有符合條件的學生或課程。', 'progress.time': '學習時間',
    'band.good': '優良', 'band.fair': '尚可', 'band.weak': '需加強', 'band.none': '尚未開始',
    'done': '已完成', 'legend': '圖例',
    'type.1': '圖鑑單字', 'type.2': 'AR 多媒體', 'type.3': '配對遊戲', 'type.4': '任務', 'type.5': '環景',
    'course.title': '課程分析', 'course.item': '題目', 'course.pupils': '作答人數', 'course.right': '答對',
    'course.wrong': '答錯', 'course.mean': '平均分數', 'course.runs': '遊玩次數',
    'course.mistakes': '最常見的錯誤', 'course.no_mistakes': '沒有錯誤紀錄。',
    'course.in_scope': '班上學生', 'course.game_runs': '每次遊戲的配對',
    'mistake.pairs': '配對錯誤', 'mistake.choice': '選擇題', 'mistake.recording': '朗讀',
    'mistake.text': '字母連線', 'mistake.sentence': '句子排序', 'mistake.spell': '拼字',
    'pupil.title': '學生紀錄', 'pupil.time': '時間', 'pupil.course': '課程', 'pupil.item': '內容',
    'pupil.result': '結果', 'pupil.recording': '錄音', 'pupil.none': '還沒有任何紀錄。',
    'kind.word': '說出單字', 'kind.target': '找到圖卡', 'kind.pin': '完成環景點', 'kind.run': '完成一次',
    'result.score': '分數', 'result.points': '分', 'result.grade': '等級', 'result.seconds': '秒',
    'pupils.title': '學生管理', 'pupils.add': '新增學生', 'pupils.account': '帳號', 'pupils.name': '姓名',
    'pupils.class': '班級', 'pupils.no_class': '（無班級）', 'pupils.status': '狀態',
    'pupils.active': '使用中', 'pupils.suspended': '已停權', 'pupils.suspend': '停權',
    'pupils.restore': '恢復', 'pupils.reset': '重設密碼', 'pupils.cards': '列印登入卡',
    'pupils.new_password': '{account} 的新密碼（只顯示這一次）：',
    'pupils.confirm_reset': '要為 {account} 重設密碼嗎？舊密碼將失效。', 'pupils.actions': '操作',
    'cards.title': '登入卡', 'cards.print': '列印', 'cards.scan': '用平板掃描 QR code 直接登入（限用一次）',
    'cards.expires': '有效期限：{date}', 'cards.none': '沒有可列印的學生。', 'cards.back': '返回學生管理',
    'loading': '載入中…',
  },
  'zh-Hans': {
    'lang.label': '语言', 'nav.progress': '学习进度', 'nav.pupils': '学生', 'nav.sign_out': '退出',
    'sign_in.title': '教师登录', 'sign_in.account': '账号', 'sign_in.password': '密码',
    'sign_in.submit': '登录', 'error.wrong_password': '账号或密码错误。',
    'error.too_many_attempts': '登录失败次数过多，请稍后再试。',
    'error.not_found': '找不到这条数据，或您没有权限查看。', 'error.bad_csrf': '页面已过期，请刷新。',
    'error.account_taken': '这个账号已被使用。', 'error.bad_field': '字段内容不正确。',
    'error.internal': '服务器出错，请稍后再试。', 'error.network': '无法连接到服务器。',
    'filter.class': '班级', 'filter.point': '地点', 'filter.from': '开始日期', 'filter.to': '结束日期',
    'filter.all_classes': '全部班级', 'filter.all_points': '全部地点', 'filter.apply': '应用',
    'progress.title': '全班学习进度', 'progress.export': '导出 CSV', 'progress.pupil': '学生',
    'progress.none': '没有符合条件的学生或课程。', 'progress.time': '学习时间',
    'band.good': '优良', 'band.fair': '尚可', 'band.weak': '需加强', 'band.none': '尚未开始',
    'done': '已完成', 'legend': '图例',
    'type.1': '图鉴单词', 'type.2': 'AR 多媒体', 'type.3': '配对游戏', 'type.4': '任务', 'type.5': '全景',
    'course.title': '课程分析', 'course.item': '题目', 'course.pupils': '作答人数', 'course.right': '答对',
    'course.wrong': '答错', 'course.mean': '平均分数', 'course.runs': '游玩次数',
    'course.mistakes': '最常见的错误', 'course.no_mistakes': '没有错误记录。',
    'course.in_scope': '班上学生', 'course.game_runs': '每次游戏的配对',
    'mistake.pairs': '配对错误', 'mistake.choice': '选择题', 'mistake.recording': '朗读',
    'mistake.text': '字母连线', 'mistake.sentence': '句子排序', 'mistake.spell': '拼写',
    'pupil.title': '学生记录', 'pupil.time': '时间', 'pupil.course': '课程', 'pupil.item': '内容',
    'pupil.result': '结果', 'pupil.recording': '录音', 'pupil.none': '还没有任何记录。',
    'kind.word': '说出单词', 'kind.target': '找到图卡', 'kind.pin': '完成全景点', 'kind.run': '完成一次',
    'result.score': '分数', 'result.points': '分', 'result.grade': '等级', 'result.seconds': '秒',
    'pupils.title': '学生管理', 'pupils.add': '添加学生', 'pupils.account': '账号', 'pupils.name': '姓名',
    'pupils.class': '班级', 'pupils.no_class': '（无班级）', 'pupils.status': '状态',
    'pupils.active': '使用中', 'pupils.suspended': '已停用', 'pupils.suspend': '停用',
    'pupils.restore': '恢复', 'pupils.reset': '重置密码', 'pupils.cards': '打印登录卡',
    'pupils.new_password': '{account} 的新密码（只显示这一次）：',
    'pupils.confirm_reset': '要为 {account} 重置密码吗？旧密码将失效。', 'pupils.actions': '操作',
    'cards.title': '登录卡', 'cards.print': '打印', 'cards.scan': '用平板扫描二维码直接登录（限用一次）',
    'cards.expires': '有效期至：{date}', 'cards.none': '没有可打印的学生。', 'cards.back': '返回学生管理',
    'loading': '加载中…',
  },
  en: {
    'lang.label': 'Language', 'nav.progress': 'Progress', 'nav.pupils': 'Pupils', 'nav.sign_out': 'Sign out',
    'sign_in.title': 'Teacher sign-in', 'sign_in.account': 'Account', 'sign_in.password': 'Password',
    'sign_in.submit': 'Sign in', 'error.wrong_password': 'Wrong account or password.',
    'error.too_many_attempts': 'Too many failed sign-ins. Please try again later.',
    'error.not_found': 'Not found, or not yours to see.', 'error.bad_csrf': 'This page has expired; please reload it.',
    'error.account_taken': 'That account is taken.', 'error.bad_field': 'Please check the fields.',
    'error.internal': 'The server had a problem; please try again.', 'error.network': 'The server cannot be reached.',
    'filter.class': 'Class', 'filter.point': 'Place', 'filter.from': 'From', 'filter.to': 'To',
    'filter.all_classes': 'All classes', 'filter.all_points': 'All places', 'filter.apply': 'Apply',
    'progress.title': 'Class progress', 'progress.export': 'Export CSV', 'progress.pupil': 'Pupil',
    'progress.none': 'No pupils or courses match.', 'progress.time': 'Time spent',
    'band.good': 'Good', 'band.fair': 'Fair', 'band.weak': 'Needs work', 'band.none': 'Not started',
    'done': 'Done', 'legend': 'Legend',
    'type.1': 'Dictionary', 'type.2': 'AR media', 'type.3': 'Matching game', 'type.4': 'Mission', 'type.5': 'Panorama',
    'course.title': 'Course', 'course.item': 'Question', 'course.pupils': 'Pupils tried', 'course.right': 'Right',
    'course.wrong': 'Wrong', 'course.mean': 'Mean score', 'course.runs': 'Runs',
    'course.mistakes': 'Most common mistakes', 'course.no_mistakes': 'No mistakes recorded.',
    'course.in_scope': 'Pupils in the class', 'course.game_runs': 'Pairs over all runs',
    'mistake.pairs': 'Wrong pairs', 'mistake.choice': 'Choice', 'mistake.recording': 'Reading aloud',
    'mistake.text': 'Letter links', 'mistake.sentence': 'Sentence order', 'mistake.spell': 'Spelling',
    'pupil.title': 'Pupil', 'pupil.time': 'Time', 'pupil.course': 'Course', 'pupil.item': 'What',
    'pupil.result': 'Result', 'pupil.recording': 'Recording', 'pupil.none': 'No results yet.',
    'kind.word': 'Said a word', 'kind.target': 'Found a picture', 'kind.pin': 'Finished a spot', 'kind.run': 'Finished a run',
    'result.score': 'Score', 'result.points': 'points', 'result.grade': 'Grade', 'result.seconds': 's',
    'pupils.title': 'Pupils', 'pupils.add': 'Add a pupil', 'pupils.account': 'Account', 'pupils.name': 'Name',
    'pupils.class': 'Class', 'pupils.no_class': '(no class)', 'pupils.status': 'Status',
    'pupils.active': 'Active', 'pupils.suspended': 'Suspended', 'pupils.suspend': 'Suspend',
    'pupils.restore': 'Restore', 'pupils.reset': 'New password', 'pupils.cards': 'Print sign-in cards',
    'pupils.new_password': 'New password of {account} (shown only this once):',
    'pupils.confirm_reset': 'Give {account} a new password? The old one stops working.', 'pupils.actions': 'Actions',
    'cards.title': 'Sign-in cards', 'cards.print': 'Print', 'cards.scan': 'Scan the QR code with the tablet to sign in (works once)',
    'cards.expires': 'Valid until {date}', 'cards.none': 'No pupils to print.', 'cards.back': 'Back to pupils',
    'loading': 'Loading…',
  },
};

export const languages = Object.keys(words);

function preferred() {
  const kept = localStorage.getItem('sorvanta.lang');
  if (languages.includes(kept)) return kept;
  const browser = (navigator.language || '').toLowerCase();
  if (browser.startsWith('en')) return 'en';
  if (/^zh-(cn|sg|hans)/.test(browser)) return 'zh-Hans';
  return 'zh-Hant';
}

let current = preferred();

export function language() {
  return current;
}

export function setLanguage(lang) {
  if (!languages.includes(lang)) return;
  current = lang;
  localStorage.setItem('sorvanta.lang', lang);
  document.documentElement.lang = lang;
}

// The words for the key, with {name} filled in from `values`.
export function t(key, values = {}) {
  const text = words[current][key] ?? words.en[key] ?? key;
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ''));
}

// Fills every element marked data-t in the static page.
export function translateStatic(root = document) {
  for (const element of root.querySelectorAll('[data-t]')) element.textContent = t(element.dataset.t);
}

export function errorText(error) {
  if (error && error.type) return t('error.' + error.type);
  return t('error.network');
}
