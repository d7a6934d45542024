// The filters above a report: class, place and days. They live in the page's address, so a view
// can be bookmarked and the back button works.
import {h} from '../dom.js';
import {t} from '../i18n.js';

export function readFilters(q) {
  return {class: q.get('class') || '', point: q.get('point') || '', from: q.get('from') || '',
          to: q.get('to') || ''};
}

function select(id, label, all, options, value) {
  return [h('label', {for: id}, label),
          h('select', {id, name: id}, h('option', {value: ''}, all),
            options.map((o) => h('option', {value: o.id, selected: String(o.id) === value}, o.label)))];
}

// `route` is the hash the filters lead to, e.g. "#/progress".
export function filterBar(session, filters, route, {points = true} = {}) {
  const classes = session.classes.map((c) => ({id: c.id, label: c.name}));
  const places = session.points.map((p) => ({id: p.id, label: `${p.map} · ${p.title}`}));
  const form = h('form', {class: 'filters', onsubmit: (event) => {
    event.preventDefault();
    const params = new URLSearchParams();
    for (const name of ['class', 'point', 'from', 'to']) {
      const field = form.elements[name];
      if (field && field.value) params.set(name, field.value);
    }
    location.hash = route + (params.toString() ? '?' + params : '');
  }},
  h('div', {}, select('class', t('filter.class'), t('filter.all_classes'), classes, filters.class)),
  points ? h('div', {}, select('point', t('filter.point'), t('filter.all_points'), places, filters.point)) : null,
  h('div', {}, h('label', {for: 'from'}, t('filter.from')),
    h('input', {id: 'from', name: 'from', type: 'date', value: filters.from})),
  h('div', {}, h('label', {for: 'to'}, t('filter.to')),
    h('input', {id: 'to', name: 'to', type: 'date', value: filters.to})),
  h('button', {type: 'submit'}, t('filter.apply')));
  return form;
}
