// One course: how the class did item by item, and its most common mistakes.
import {get, query} from '../api.js';
import {h} from '../dom.js';
import {t} from '../i18n.js';
import {filterBar, readFilters} from './filters.js';

function bar(right, wrong) {
  const total = right + wrong;
  const share = total ? Math.round((100 * right) / total) : 0;
  return h('meter', {min: 0, max: 100, value: share, 'aria-label': `${share}%`});
}

function itemsTable(report) {
  const game = report.course.type === 3;
  return h('table', {class: 'list'},
    h('thead', {}, h('tr', {},
      h('th', {scope: 'col'}, game ? t('course.game_runs') : t('course.item')),
      h('th', {scope: 'col', class: 'num'}, game ? t('course.runs') : t('course.pupils')),
      h('th', {scope: 'col', class: 'num'}, t('course.right')),
      h('th', {scope: 'col', class: 'num'}, t('course.wrong')),
      h('th', {scope: 'col', class: 'num'}, t('course.mean')),
      h('th', {scope: 'col'}, ''))),
    h('tbody', {}, report.items.map((item) => h('tr', {},
      h('td', {}, item.title || t('type.3')),
      h('td', {class: 'num'}, item.pupils),
      h('td', {class: 'num'}, item.right),
      h('td', {class: 'num'}, item.wrong),
      h('td', {class: 'num'}, item.mean_score === null ? '' : item.mean_score.toFixed(1)),
      h('td', {}, bar(item.right, item.wrong))))));
}

export async function showCourse(view, session, id, q) {
  const filters = readFilters(q);
  const report = await get(`courses/${id}` + query({class: filters.class, from: filters.from, to: filters.to}));
  const course = report.course;
  view.replaceChildren(
    h('h1', {}, course.title),
    h('p', {class: 'muted'}, `${course.map} · ${course.point} · ${t('type.' + course.type)} · ` +
      `${t('course.in_scope')} ${report.pupils_in_scope}` +
      (course.type === 3 || course.type === 4 ? ` · ${t('course.runs')} ${report.runs}` : '')),
    filterBar(session, filters, `#/course/${id}`, {points: false}),
    report.items.length ? itemsTable(report) : null,
    course.type === 3 || course.type === 4
      ? h('section', {}, h('h2', {}, t('course.mistakes')),
          report.mistakes.length
            ? h('ol', {class: 'mistakes'}, report.mistakes.map((m) => h('li', {}, `${t('mistake.' + m.kind)}: ${m.count}`)))
            : h('p', {class: 'muted'}, t('course.no_mistakes')))
      : null);
}
