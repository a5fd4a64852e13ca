#include "engine/backend/sdl_gl/GpuMesh.h"

#include <cstddef>

namespace engine::gl {

GpuMesh::GpuMesh(const assets::Mesh& mesh) : count_(static_cast<GLsizei>(mesh.indices.size())) {
  const assets::Bounds b = mesh.bounds();
  centre_ = (b.min + b.max) * 0.5f;
  radius_ = glm::length(b.max - b.min) * 0.5f;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(2, buffers_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(assets::Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(assets::Vertex));
  const struct {
    GLint size;
    std::size_t offset;
  } attributes[] = {{3, offsetof(assets::Vertex, position)},
                    {3, offsetof(assets::Vertex, normal)},
                    {2, offsetof(assets::Vertex, uv)},
                    {3, offsetof(assets::Vertex, color)}};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(attributes[i].offset));
  }
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine::gl
