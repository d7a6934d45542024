// The teacher page: signs in, then shows the page the address names (#/progress, #/course/ID,
// #/pupil/ID, #/pupils, #/cards).
import {ApiError, get, post, setCsrf} from './api.js';
import {h} from './dom.js';
import {errorText, language, setLanguage, t, translateStatic} from './i18n.js';
import {showCards} from './pages/cards.js';
import {showCourse} from './pages/course.js';
import {showProgress} from './pages/progress.js';
import {showPupil} from './pages/pupil.js';
import {showPupils} from './pages/pupils.js';
import {showSignIn} from './pages/sign_in.js';

const view = document.getElementById('view');
let session = null;

const routes = [
  [/^#\/course\/(\d+)/, (m, q) => showCourse(view, session, m[1], q)],
  [/^#\/pupil\/(\d+)/, (m) => showPupil(view, session, m[1])],
  [/^#\/pupils/, (m, q) => showPupils(view, session, q)],
  [/^#\/cards/, (m, q) => showCards(view, session, q)],
  [/^/, (m, q) => showProgress(view, session, q)],
];

function hashQuery() {
  const at = location.hash.indexOf('?');
  return new URLSearchParams(at < 0 ? '' : location.hash.slice(at + 1));
}

async function loadSession() {
  try {
    session = await get('session');
    setCsrf(session.csrf);
  } catch (error) {
    if (!(error instanceof ApiError) || error.status !== 401) throw error;
    session = null;
  }
}

function showHeader() {
  document.getElementById('nav').hidden = !session;
  document.getElementById('sign-out').hidden = !session;
  document.getElementById('who').textContent = session ? `${session.name} · ${session.school}` : '';
  translateStatic();
}

// body[data-ready] marks a page that has finished drawing (tests wait for it).
async function render() {
  delete document.body.dataset.ready;
  showHeader();
  view.replaceChildren(h('p', {class: 'muted'}, t('loading')));
  try {
    if (!session) {
      showSignIn(view, async () => {
        await loadSession();
        render();
      });
      document.body.dataset.ready = '1';
      return;
    }
    for (const [pattern, show] of routes) {
      const match = location.hash.match(pattern);
      if (match) {
        await show(match, hashQuery());
        break;
      }
    }
  } catch (error) {
    if (error instanceof ApiError && error.status === 401) {
      session = null;
      render();
      return;
    }
    view.replaceChildren(h('p', {class: 'notice error', role: 'alert'}, errorText(error)));
  }
  for (const link of document.querySelectorAll('#nav a'))
    link.setAttribute('aria-current', location.hash.startsWith(link.getAttribute('href')) ? 'page' : 'false');
  document.body.dataset.ready = '1';
}

const languageSelect = document.getElementById('lang');
languageSelect.value = language();
document.documentElement.lang = language();
languageSelect.addEventListener('change', () => {
  setLanguage(languageSelect.value);
  render();
});
document.getElementById('sign-out').addEventListener('click', async () => {
  await post('sign-out').catch(() => {});
  session = null;
  location.hash = '';
  render();
});
window.addEventListener('hashchange', render);

loadSession().then(render, (error) => {
  view.replaceChildren(h('p', {class: 'notice error', role: 'alert'}, errorText(error)));
});
